// The desktop program from its entry to the end of the GTK main loop.
#pragma once

namespace orvelline::shell {

// Starts the program: context, data folder, database, web context, window; then runs the main
// loop. Answers the process's exit code: 0 after the window closed or when another launch for
// the same data folder already runs, 101 when the context cannot be built, 1 for every other
// start-up failure (written to standard error and, with a display, shown in a dialog).
//
// `--automation` lets WebKitWebDriver drive the program: no main window opens, and each window
// the session asks for is built like the main window.
int run_desktop_app(int argc, char** argv);

}  // namespace orvelline::shell
