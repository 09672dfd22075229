// The program's command table: the page names a command and sends a JSON argument object.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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
using CommandBody = std::function<Result<CommandValue>(const nlohmann::json& args)>;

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
  Result<CommandValue> dispatch(std::string_view name, const nlohmann::json& args) const;

  static Result<CommandValue> run(const Command& command, const nlohmann::json& args);
  static std::string not_found_text(std::string_view name);

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace orvelline
