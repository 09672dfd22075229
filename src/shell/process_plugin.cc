/*
 * Adds two main-loop commands that check their arguments and pass the request to callbacks
 * supplied by the caller. The handlers hold copies of those callbacks.
 */
#include "shell/process_plugin.h"

#include <limits>

namespace orvelline::shell {

void register_process_commands(Dispatcher& dispatcher, const ProcessControl& control) {
  dispatcher.add(
      "plugin:process|exit",
      {CommandThread::kMainLoop, [control](const nlohmann::json& args) -> Result<CommandValue> {
         // Arguments that are not an object count as having no code. No code or null exits with 0,
         // and 255 is accepted; 256, -1, 3.0 and "3" are refused before the exit callback runs.
         const auto code = args.is_object() ? args.find("code") : args.end();
         if (code != args.end() && !code->is_null() &&
             !(code->is_number_integer() && code->get<std::int64_t>() >= 0 &&
               code->get<std::int64_t>() <= 255)) {
           return Error{
               "invalid args `code` for command `plugin:process|exit`: expected "
               "an exit code from 0 to 255"};
         }
         control.exit(code != args.end() && code->is_number_integer() ? code->get<int>() : 0);
         return CommandValue(nullptr);
       }});
  dispatcher.add(
      "plugin:process|restart",
      {CommandThread::kMainLoop, [control](const nlohmann::json&) -> Result<CommandValue> {
         control.restart();
         return CommandValue(nullptr);
       }});
}

}  // namespace orvelline::shell
