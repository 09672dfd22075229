/*
 * Registers the `plugin:path|` commands, each set to run on the worker thread and to answer with a
 * JSON string or boolean. Commands on a single path get it through `on_path`, while `join` and
 * `resolve` build theirs from an array through `joined`. Failures travel back as `Error` values.
 * The work is on the text of the paths, so nothing named has to exist; only `resolve` also depends
 * on the process's current directory.
 */
#include "path_commands.h"

#include <string>
#include <utility>

#include "command_args.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using PathBody = std::function<Result<json>(const fs::path& path, const json& args)>;

// A command of one `path` argument.
Command on_path(std::string name, PathBody body) {
  // The lambda owns `name` and `body`, since the command runs long after this call has returned.
  // `body` runs only once `path` has been read.
  return {
      CommandThread::kWorker,
      [name = std::move(name), body = std::move(body)](const json& args) -> Result<CommandValue> {
        auto path = CommandArgs(name, args).text("path");
        if (!path) return Error{path.error()};
        return body(fs::path(*path), args);
      }};
}

// Folds the array from left to right and stops at the first element that is not a string. An empty
// array gives an empty path.
Result<fs::path> joined(const std::string& command, const json& args) {
  auto parts = CommandArgs(command, args).value_list("paths");
  if (!parts) return Error{parts.error()};
  fs::path path;
  for (const auto& part : *parts) {
    if (!part.is_string()) {
      return Error{"invalid args `paths` for command `" + command + "`: " + json_kind(part) +
                   " is not a path"};
    }
    // An absolute part replaces everything before it: "a" then "/abs" gives "/abs". Any ".." stays
    // in place until the caller normalizes.
    path /= part.get<std::string>();
  }
  return path;
}

// "a/b/" and "a/b" name the same thing: the last name is never empty.
fs::path without_trailing_separator(fs::path path) {
  const std::string text = path.string();
  // The size check keeps the root: "/" has size 1 and comes back unchanged.
  if (text.size() > 1 && text.back() == '/') return fs::path(text.substr(0, text.size() - 1));
  return path;
}

}  // namespace

void register_path_commands(Dispatcher& dispatcher, const BaseFolders& folders) {
  // The lambda keeps a reference to `folders`, so the caller's object must outlive the registered
  // commands.
  dispatcher.add(
      "plugin:path|resolve_directory",
      {CommandThread::kWorker, [&folders](const json& args) -> Result<CommandValue> {
         CommandArgs in("plugin:path|resolve_directory", args);
         auto name = in.text("directory");
         if (!name) return Error{name.error()};
         auto folder = folders.directory(*name);
         if (!folder) return Error{folder.error()};
         const auto below = args.find("path");
         // `path` is optional: when it is missing or not a string, the answer is the folder
         // itself.
         if (below == args.end() || !below->is_string()) return CommandValue(folder->string());
         return CommandValue((*folder / below->get<std::string>()).lexically_normal().string());
       }});
  dispatcher.add("plugin:path|join",
                 {CommandThread::kWorker, [](const json& args) -> Result<CommandValue> {
                    auto path = joined("plugin:path|join", args);
                    if (!path) return Error{path.error()};
                    return CommandValue(path->lexically_normal().string());
                  }});
  dispatcher.add(
      "plugin:path|resolve",
      {CommandThread::kWorker, [](const json& args) -> Result<CommandValue> {
         auto path = joined("plugin:path|resolve", args);
         if (!path) return Error{path.error()};
         std::error_code error;
         // A relative path is anchored at the current directory. The `error_code` overload turns a
         // failure into an `Error` instead of an exception.
         const fs::path absolute = fs::absolute(*path, error);
         if (error) return Error{"Failed to resolve " + path->string() + ": " + error.message()};
         // The separator goes after normalizing, because normalizing can leave one:
         // "/home/shop/x/.." becomes "/home/shop/", then "/home/shop".
         return CommandValue(without_trailing_separator(absolute.lexically_normal()).string());
       }});
  dispatcher.add("plugin:path|normalize",
                 on_path("plugin:path|normalize", [](const fs::path& path, const json&) {
                   // A trailing separator survives here: "a/b/" stays "a/b/".
                   return Result<json>(path.lexically_normal().string());
                 }));
  dispatcher.add("plugin:path|dirname",
                 on_path("plugin:path|dirname", [](const fs::path& path, const json&) {
                   // Without the trim, the parent of "/home/shop/" would be "/home/shop"; with it,
                   // the answer is "/home".
                   const fs::path parent = without_trailing_separator(path).parent_path();
                   // A bare name such as "orvelline.db" has an empty parent and is refused. "/" is
                   // its own parent, so it passes.
                   if (parent.empty())
                     return Result<json>(Error{"Path " + path.string() + " has no parent"});
                   return Result<json>(parent.string());
                 }));
  dispatcher.add("plugin:path|basename",
                 on_path("plugin:path|basename", [](const fs::path& path, const json& args) {
                   std::string name = without_trailing_separator(path).filename().string();
                   const auto ext = args.find("ext");
                   if (ext != args.end() && ext->is_string()) {
                     const auto& suffix = ext->get_ref<const std::string&>();
                     // The name must be longer than the suffix, so the cut never empties it:
                     // "INV-7.pdf" less ".pdf" gives "INV-7", but ".pdf" stays whole.
                     if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
                       name.resize(name.size() - suffix.size());
                     }
                   }
                   return Result<json>(name);
                 }));
  dispatcher.add("plugin:path|extname",
                 on_path("plugin:path|extname", [](const fs::path& path, const json&) {
                   // Only the last extension counts, dot included: "report.tar.gz" gives ".gz". A
                   // name without one, or a dotfile such as ".profile", gives an empty string.
                   return Result<json>(without_trailing_separator(path).extension().string());
                 }));
  dispatcher.add("plugin:path|is_absolute",
                 on_path("plugin:path|is_absolute", [](const fs::path& path, const json&) {
                   return Result<json>(path.is_absolute());
                 }));
}

}  // namespace orvelline
