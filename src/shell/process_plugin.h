// The process plugin: the page ends the program ("plugin:process|exit" {code?}) or starts it again
// ("plugin:process|restart"). Both end the main loop; the program then closes its database and
// windows as when the window is closed. Neither answers: the page goes with the process.
#pragma once

#include <functional>

#include "dispatcher.h"

namespace orvelline::shell {

struct ProcessControl {
  std::function<void(int code)> exit;
  std::function<void()> restart;
};

void register_process_commands(Dispatcher& dispatcher, const ProcessControl& control);

}  // namespace orvelline::shell
