/*
 * Finds a command by name, runs its body and turns a thrown std::exception into an error text. An
 * answer that is already JSON text is passed on as it stands and parsed only when value() asks for
 * it.
 */
#include "dispatcher.h"

#include <new>

namespace orvelline {

void CommandAnswer::append_json(std::string& out) const {
  if (const auto* text = std::get_if<JsonText>(&form_)) {
    // Room for the few bytes an envelope closes with, so a large answer is copied only once.
    out.reserve(out.size() + text->text.size() + 64);
    out += text->text;
  } else {
    // With the replace handler a string that is not UTF-8 cannot make dump throw; this call is
    // outside the try block of run.
    out += std::get<CommandValue>(form_).dump(-1, ' ', false,
                                              nlohmann::json::error_handler_t::replace);
  }
}

std::string CommandAnswer::json_text() const {
  std::string out;
  append_json(out);
  return out;
}

CommandValue CommandAnswer::value() const {
  if (const auto* text = std::get_if<JsonText>(&form_)) return CommandValue::parse(text->text);
  return std::get<CommandValue>(form_);
}

void Dispatcher::add(std::string name, Command command) {
  commands_.insert_or_assign(std::move(name), std::move(command));
}

// The pointer leads into the map: adding other names leaves it valid, while adding the same name
// again changes the command behind it.
const Command* Dispatcher::find(std::string_view name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::string Dispatcher::not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

// bad_alloc is caught first because it is a std::exception too. An empty body also ends as an
// error text, since calling it throws bad_function_call.
Result<CommandAnswer> Dispatcher::run(const Command& command, const nlohmann::json& args) {
  try {
    return command.body(args);
  } catch (const std::bad_alloc&) {
    return Error{"Command failed: out of memory"};
  } catch (const std::exception& e) {
    return Error{std::string("Command failed: ") + e.what()};
  }
}

Result<CommandAnswer> Dispatcher::dispatch(std::string_view name,
                                           const nlohmann::json& args) const {
  const Command* command = find(name);
  if (command == nullptr) return Error{not_found_text(name)};
  return run(*command, args);
}

}  // namespace orvelline
