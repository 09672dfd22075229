// The desktop program's entry.
#include "shell/desktop_app.h"

int main(int argc, char** argv) { return orvelline::shell::run_desktop_app(argc, argv); }
