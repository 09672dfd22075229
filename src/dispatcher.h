// The program's command table: the page names a command and sends a JSON argument object.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "json_text.h"
#include "result.h"

namespace orvelline {

// Where a command's body must run: database and crypto bodies on the one worker thread, in
// request order; the backup bodies on a second worker, since they take seconds and hold the
// database only in short steps, so the page's queries are answered meanwhile; bodies that touch
// the window on the main loop.
enum class CommandThread { kWorker, kBackupWorker, kMainLoop };

// A command's answer keeps its keys in the order the body wrote them: result objects such as a
// backup's have a fixed key order the page relies on.
using CommandValue = nlohmann::ordered_json;

// What a command answers: a value, or JSON text the body wrote itself. A query's rows are written
// straight to text: building 100,000 rows as a tree of values and then dumping it took seconds.
class CommandAnswer {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): every body's value converts
  CommandAnswer(CommandValue value) : form_(std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  CommandAnswer(const nlohmann::json& value) : form_(CommandValue(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  CommandAnswer(JsonText text) : form_(std::move(text)) {}

  // Appends the answer as compact JSON text; bytes of a value that are not UTF-8 become U+FFFD.
  void append_json(std::string& out) const;
  std::string json_text() const;

  // The answer as a value: written text is read back.
  CommandValue value() const;

 private:
  std::variant<CommandValue, JsonText> form_;
};

using CommandBody = std::function<Result<CommandAnswer>(const nlohmann::json& args)>;

struct Command {
  CommandThread thread = CommandThread::kWorker;
  CommandBody body;
};

class Dispatcher {
 public:
  // Adds a command; a name added twice replaces the earlier body.
  void add(std::string name, Command command);

  // The command of exactly this name (case-sensitive), or nullptr.
  const Command* find(std::string_view name) const;

  // Runs the named command on the calling thread. Unknown names, refused arguments and any
  // exception inside a body answer an error text; nothing escapes.
  Result<CommandAnswer> dispatch(std::string_view name, const nlohmann::json& args) const;

  static Result<CommandAnswer> run(const Command& command, const nlohmann::json& args);
  static std::string not_found_text(std::string_view name);

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace orvelline
