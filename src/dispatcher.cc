#include "dispatcher.h"

#include <new>

namespace orvelline {

void Dispatcher::add(std::string name, Command command) {
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* Dispatcher::find(std::string_view name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::string Dispatcher::not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

Result<CommandValue> Dispatcher::run(const Command& command, const nlohmann::json& args) {
  try {
    return command.body(args);
  } catch (const std::bad_alloc&) {
    return Error{"Command failed: out of memory"};
  } catch (const std::exception& e) {
    return Error{std::string("Command failed: ") + e.what()};
  }
}

Result<CommandValue> Dispatcher::dispatch(std::string_view name, const nlohmann::json& args) const {
  const Command* command = find(name);
  if (command == nullptr) return Error{not_found_text(name)};
  return run(*command, args);
}

}  // namespace orvelline
