/*
 * Registers the page's file commands on a Dispatcher, all to run on the worker thread. A command
 * that names a path first goes through scoped_path, which joins the base folder and asks the
 * scope, and it then works on the path that check answered. Reads and whole-file writes open and
 * close their file within one call. Writing in pieces spans several calls: open stores a
 * descriptor in OpenFiles and answers an id, and later calls find it by that id alone. Handlers
 * copy the environment's pointers, so the objects behind them must outlive the registered
 * commands.
 */
#include "fs_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "base64.h"
#include "command_args.h"
#include "crypto/private_file.h"
#include "fd_io.h"
#include "utf8.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Answers a reference into `args`, or to one shared empty object when options is missing or not an
// object, so callers can look up keys without a test of their own. The reference is good only
// while `args` lives.
const json& options_of(const json& args) {
  static const json kNone = json::object();
  const auto found = args.find("options");
  return found != args.end() && found->is_object() ? *found : kNone;
}

// A value of the wrong type counts as missing: {"append": "yes"} gives the fallback, not an error.
bool flag(const json& options, const char* key, bool fallback) {
  const auto found = options.find(key);
  return found != options.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

// The path the page named, made absolute against `options.baseDir` when it gives one, and
// checked against the scope.
Result<fs::path> scoped_path(const FsCommandsEnvironment& environment, const std::string& command,
                             const json& args) {
  auto text = CommandArgs(command, args).text("path");
  if (!text) return Error{text.error()};
  fs::path path(*text);
  const json& options = options_of(args);
  // A null baseDir counts as none given, while any other value that is not a string is an error.
  if (const auto base = options.find("baseDir"); base != options.end() && !base->is_null()) {
    if (!base->is_string()) return Error{"invalid options.baseDir for command `" + command + "`"};
    auto folder = environment.folders->directory(base->get<std::string>());
    if (!folder) return Error{folder.error()};
    // Joining with `/` drops the left side when the right side is absolute, so without this test
    // the base directory would be ignored without a word.
    if (path.is_absolute()) {
      return Error{"forbidden path: " + path.string() + " (absolute, with a base directory)"};
    }
    path = *folder / path;
  }
  // The scope must see the joined path, since that is the one the handler will open. Checking the
  // page's text before the join would judge a different path.
  return environment.scope->check(path);
}

std::string failure(const char* what, const fs::path& path, const std::string& why) {
  return std::string("Failed to ") + what + " " + path.string() + ": " + why;
}

// Opens a regular file; anything else (a folder, a pipe, a device, a link put in its place since
// the check) is refused before a byte moves.
Result<FileDescriptor> open_regular(const fs::path& path, int flags, const char* what) {
  auto file = open_regular_file(path, flags);
  if (!file) return Error{failure(what, path, file.error())};
  return file;
}

// Reads the whole file into memory and applies kMaxReadBytes twice. The size from fstat turns away
// a large file before any read, and the count in the loop catches one that grows meanwhile or
// reports a smaller size than it yields.
Result<std::string> read_all(const fs::path& path) {
  auto file = open_regular(path, O_RDONLY, "read");
  if (!file) return Error{file.error()};
  struct stat info {};
  ::fstat(file->get(), &info);
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadBytes) {
    return Error{failure("read", path, "larger than " + std::to_string(kMaxReadBytes) + " bytes")};
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file->get(), buffer, sizeof buffer);
    // A signal broke off the read before any byte arrived, so the same read is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{failure("read", path, system_error_text())};
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Tested after the append, so `bytes` passes the limit by at most one buffer, 65536 bytes,
    // before the call fails.
    if (bytes.size() > kMaxReadBytes) {
      return Error{
          failure("read", path, "larger than " + std::to_string(kMaxReadBytes) + " bytes")};
    }
  }
  return bytes;
}

// Decodes the whole text before write_file opens its target, so bad Base64 fails without creating
// or emptying a file.
Result<std::vector<std::uint8_t>> data_argument(const std::string& command, const json& args) {
  auto text = CommandArgs(command, args).text("data");
  if (!text) return Error{text.error()};
  auto bytes = base64_decode(*text);
  if (!bytes) return Error{"invalid args `data` for command `" + command + "`: not Base64 text"};
  return std::move(*bytes);
}

// The open(2) flags of the page's options; `write_file` always writes.
int write_flags(const json& options) {
  // With no options the result is O_WRONLY | O_CREAT | O_TRUNC. createNew takes precedence over
  // create, and its O_EXCL makes an existing file an error. append rules out truncation even when
  // truncate is true, because emptying the file would lose the content being added to.
  const bool append = flag(options, "append", false);
  int flags = O_WRONLY | (append ? O_APPEND : 0);
  if (flag(options, "createNew", false)) {
    flags |= O_CREAT | O_EXCL;
  } else if (flag(options, "create", true)) {
    flags |= O_CREAT;
  }
  if (!append && flag(options, "truncate", true)) flags |= O_TRUNC;
  return flags;
}

using Body = std::function<Result<json>(const std::string& command, const json& args)>;

// Binds the handler to its own name, which the argument errors quote, and adapts its Result<json>
// to the Result<CommandValue> that a command returns. The name passed here should equal the one
// given to add, or errors would name another command.
Command worker(const std::string& name, Body body) {
  return {CommandThread::kWorker,
          [name, body = std::move(body)](const json& args) -> Result<CommandValue> {
            return body(name, args);
          }};
}

void register_reads(Dispatcher& dispatcher, const FsCommandsEnvironment& environment) {
  dispatcher.add("plugin:fs|exists",
                 worker("plugin:fs|exists",
                        [environment](const auto& command, const json& args) -> Result<json> {
                          auto path = scoped_path(environment, command, args);
                          if (!path) return Error{path.error()};
                          // This overload reports through `error` instead of throwing. Its value
                          // is not passed on, so the page gets true or false even when the lookup
                          // itself fails.
                          std::error_code error;
                          return json(fs::exists(*path, error));
                        }));
  dispatcher.add("plugin:fs|read_dir",
                 worker("plugin:fs|read_dir",
                        [environment](const auto& command, const json& args) -> Result<json> {
                          auto path = scoped_path(environment, command, args);
                          if (!path) return Error{path.error()};
                          std::error_code error;
                          fs::directory_iterator entries(*path, error);
                          if (error) return Error{failure("read folder", *path, error.message())};
                          json listed = json::array();
                          for (const auto& entry : entries) {
                            // Only what the page could use itself: no names of denied files.
                            if (!environment.scope->check(entry.path())) continue;
                            // The first two type tests follow a link and the third does not, so a
                            // link to a folder has both isDirectory and isSymlink true.
                            listed.push_back({{"name", entry.path().filename().string()},
                                              {"isDirectory", entry.is_directory(error)},
                                              {"isFile", entry.is_regular_file(error)},
                                              {"isSymlink", entry.is_symlink(error)}});
                          }
                          // A directory iterator promises no order, so sorting makes the answer
                          // repeatable. Names compare byte by byte: "Z" comes before "a".
                          std::sort(listed.begin(), listed.end(), [](const json& a, const json& b) {
                            return a["name"] < b["name"];
                          });
                          return listed;
                        }));
  dispatcher.add("plugin:fs|read_file",
                 worker("plugin:fs|read_file",
                        [environment](const auto& command, const json& args) -> Result<json> {
                          auto path = scoped_path(environment, command, args);
                          if (!path) return Error{path.error()};
                          auto bytes = read_all(*path);
                          if (!bytes) return Error{bytes.error()};
                          // A JSON string cannot carry arbitrary bytes, so the content goes out as
                          // Base64, about a third longer than the file.
                          return json(base64_encode(*bytes));
                        }));
  dispatcher.add(
      "plugin:fs|read_text_file",
      worker("plugin:fs|read_text_file",
             [environment](const auto& command, const json& args) -> Result<json> {
               auto path = scoped_path(environment, command, args);
               if (!path) return Error{path.error()};
               auto bytes = read_all(*path);
               if (!bytes) return Error{bytes.error()};
               // The text is answered as a JSON string, which has to be UTF-8. If sanitizing would
               // change a single byte, the file is refused rather than handed over altered, as the
               // page might save the altered text back.
               if (sanitize_utf8(*bytes) != *bytes) {
                 return Error{failure("read text file", *path, "the file is not UTF-8 text")};
               }
               // Moved, not copied, as the text can be as long as kMaxReadBytes.
               return json(std::move(bytes.value()));
             }));
}

void register_writes(Dispatcher& dispatcher, const FsCommandsEnvironment& environment) {
  dispatcher.add("plugin:fs|mkdir",
                 worker("plugin:fs|mkdir",
                        [environment](const auto& command, const json& args) -> Result<json> {
                          auto path = scoped_path(environment, command, args);
                          if (!path) return Error{path.error()};
                          std::error_code error;
                          // create_directories is content with a folder that is already there.
                          // create_directory answers false with no error in that case, so the
                          // branch below sets file_exists itself to make a plain mkdir of an
                          // existing folder fail.
                          if (flag(options_of(args), "recursive", false)) {
                            fs::create_directories(*path, error);
                          } else if (!fs::create_directory(*path, error) && !error) {
                            error = std::make_error_code(std::errc::file_exists);
                          }
                          if (error) return Error{failure("create folder", *path, error.message())};
                          return json(nullptr);
                        }));
  dispatcher.add("plugin:fs|write_file",
                 worker("plugin:fs|write_file",
                        [environment](const auto& command, const json& args) -> Result<json> {
                          auto path = scoped_path(environment, command, args);
                          if (!path) return Error{path.error()};
                          auto data = data_argument(command, args);
                          if (!data) return Error{data.error()};
                          auto file = open_regular(*path, write_flags(options_of(args)), "write");
                          if (!file) return Error{file.error()};
                          if (auto written = write_all(file->get(), data->data(), data->size());
                              !written) {
                            return Error{failure("write", *path, written.error())};
                          }
                          return json(nullptr);
                        }));
  dispatcher.add(
      "plugin:fs|open",
      worker("plugin:fs|open",
             [environment](const auto& command, const json& args) -> Result<json> {
               auto path = scoped_path(environment, command, args);
               if (!path) return Error{path.error()};
               const json& options = options_of(args);
               // write_flags always sets O_WRONLY, so a request to read has to stop here or it
               // would be opened for writing.
               if (!flag(options, "write", false) && !flag(options, "append", false)) {
                 return Error{failure("open", *path, "only writing through a handle is allowed")};
               }
               // A handle truncates only when asked, as a file opened for writing does.
               json flags = options;
               // write_flags takes a missing truncate or create as true. Setting both explicitly,
               // in a copy of the options, turns those defaults to false for handles: {"write":
               // true} alone keeps the old content and fails on a missing file.
               flags["truncate"] = flag(options, "truncate", false);
               flags["create"] = flag(options, "create", false);
               auto file = open_regular(*path, write_flags(flags), "open");
               if (!file) return Error{file.error()};
               // The order matters. Until release, `file` still owns the descriptor, so the early
               // return for a full table closes it. Releasing before add would leak it in that
               // case, and not releasing at all would close a descriptor that the table still
               // lists.
               auto id = environment.open_files->add(file->get());
               if (!id) return Error{failure("open", *path, id.error())};
               file->release();
               return json(*id);
             }));
  dispatcher.add(
      "plugin:fs|write",
      worker("plugin:fs|write",
             [environment](const auto& command, const json& args) -> Result<json> {
               const auto rid = args.is_object() ? args.find("rid") : args.end();
               // Only a non-negative whole number passes, so -1, 1.5 and "1" are refused before
               // the conversion to an id.
               if (!args.is_object() || rid == args.end() || !rid->is_number_unsigned()) {
                 return Error{"invalid args `rid` for command `" + command +
                              "`: expected the resource id that open answered"};
               }
               auto data = data_argument(command, args);
               if (!data) return Error{data.error()};
               // No path is checked here: the scope passed it when open ran, and the id can only
               // lead to a file opened that way.
               auto written = environment.open_files->write(rid->get<std::uint32_t>(), data->data(),
                                                            data->size());
               if (!written) return Error{written.error()};
               return json(*written);
             }));
  dispatcher.add(
      "plugin:resources|close",
      worker("plugin:resources|close",
             [environment](const auto& command, const json& args) -> Result<json> {
               const auto rid = args.is_object() ? args.find("rid") : args.end();
               if (!args.is_object() || rid == args.end() || !rid->is_number_unsigned()) {
                 return Error{"invalid args `rid` for command `" + command +
                              "`: expected a resource id"};
               }
               auto closed = environment.open_files->close(rid->get<std::uint32_t>());
               if (!closed) return Error{closed.error()};
               return json(nullptr);
             }));
}

}  // namespace

// Closes what the page left open. It takes no lock, so no command may still be using the table at
// this point.
OpenFiles::~OpenFiles() {
  for (const auto& [_, fd] : descriptors_) ::close(fd);
}

// On success the table owns the descriptor and will close it; on failure it stays with the caller.
// Ids count up from 1 apart from descriptor numbers, which the system soon reuses, so an old id
// does not reach a newer file unless the 32-bit counter wraps.
Result<std::uint32_t> OpenFiles::add(int descriptor) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 32 files open the next one is refused until another is closed, which bounds the
  // descriptors a page can hold.
  if (descriptors_.size() >= kMaxOpenFiles) {
    return Error{"too many open files (at most " + std::to_string(kMaxOpenFiles) + ")"};
  }
  const std::uint32_t id = next_id_++;
  descriptors_.emplace(id, descriptor);
  return id;
}

// The lock is held for the whole write, so a close on another thread cannot free the descriptor
// midway and two pieces cannot interleave. The price is that writes to other files wait too.
// write_all succeeds only when every byte is out, so `size` is the true count.
Result<std::size_t> OpenFiles::write(std::uint32_t id, const std::uint8_t* data, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = descriptors_.find(id);
  if (found == descriptors_.end()) {
    return Error{"Failed to write resource " + std::to_string(id) + ": no such open file"};
  }
  if (auto written = write_all(found->second, data, size); !written) {
    return Error{"Failed to write resource " + std::to_string(id) + ": " + written.error()};
  }
  return size;
}

Status OpenFiles::close(std::uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = descriptors_.find(id);
  if (found == descriptors_.end()) {
    return Error{"Failed to close resource " + std::to_string(id) + ": no such open file"};
  }
  // The entry goes before close(2) runs, so the id is finished even when closing fails. On Linux
  // the number is free again after such a failure, and a second try could close someone else's
  // file.
  const int fd = found->second;
  descriptors_.erase(found);
  if (::close(fd) != 0) {
    return Error{"Failed to close resource " + std::to_string(id) + ": " + system_error_text()};
  }
  return ok_status();
}

// All three pointers of the environment must be set, as the handlers use them without a null test.
void register_fs_commands(Dispatcher& dispatcher, const FsCommandsEnvironment& environment) {
  register_reads(dispatcher, environment);
  register_writes(dispatcher, environment);
}

}  // namespace orvelline
