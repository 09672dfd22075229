// Builds the application context on a thread of its own with an 8 MiB stack, leaving the main
// thread's stack as it is.
#pragma once

#include <optional>
#include <string>

#include "app_context.h"

namespace orvelline::shell {

struct ContextOutcome {
  // Set when the thread itself could not be started.
  std::optional<std::string> thread_failure;
  Result<AppContext> context = Error{"the context thread did not run"};
};

ContextOutcome create_context_on_context_thread();

}  // namespace orvelline::shell
