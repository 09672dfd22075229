/*
 * Checks what the page asks to open or show, then passes it to the desktop as a URI. The two path
 * commands go through scoped_path first and continue with the path the scope returns; open_path
 * also asks refusal_to_open, while open_url is checked against the capability instead.
 * launch_default does the launching, and reveal_item uses it only when show_in_file_manager
 * reports failure. Each check has to come before the launch, since nothing can be taken back
 * afterwards.
 */
#include "shell/opener_plugin.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "command_args.h"
#include "crypto/private_file.h"
#include "opener_files.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

Status launch_default(const std::string& uri) {
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
    GErrorPtr error(raw);
    return Error{error->message};
  }
  return ok_status();
}

std::string file_uri(const fs::path& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : "";
}

// Why the system's handler must not open `path`, or nothing when it may: a file marked
// executable, or anything but a folder or a document the program makes or shows.
std::optional<std::string> refusal_to_open(const fs::path& path) {
  struct stat info {};
  // stat follows symbolic links, so a link is judged by the mode of the file it points to.
  if (::stat(path.c_str(), &info) != 0) return system_error_text();
  // Folders are exempt because their execute bits mean permission to enter: a folder with mode
  // 0755 passes, a file with 0755 is refused, and a file with 0644 goes on to the type check.
  if (!S_ISDIR(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) {
    return "it is a program, which the page may not start";
  }
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* raw = nullptr;
  GObjectPtr<GFileInfo> found(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                G_FILE_QUERY_INFO_NONE, nullptr, &raw));
  GErrorPtr error(raw);
  if (!found) return std::string(error->message);
  // The string belongs to `found`, which therefore has to live until the message below is built.
  const char* type = g_file_info_get_content_type(found.get());
  if (type == nullptr || !opens_as_document(type)) {
    return std::string("files of type ") + (type != nullptr ? type : "unknown") +
           " are not opened from the page";
  }
  return std::nullopt;
}

// A session bus that is already there; GLib would otherwise start one of its own for the call.
bool has_session_bus() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  // Typically /run/user/1000/bus. The error_code form turns a failed lookup into false instead of
  // an exception.
  return runtime != nullptr && fs::exists(fs::path(runtime) / "bus", error);
}

// Asks the desktop's file manager to show the file selected in its folder.
bool show_in_file_manager(const fs::path& path) {
  // Every failure in here is a plain false without a message, because reveal_item then opens the
  // folder instead.
  if (!has_session_bus()) return false;
  GError* raw = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  GErrorPtr error(raw);
  if (!bus) return false;
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", file_uri(path).c_str());
  raw = nullptr;
  // Blocks for at most 5000 ms; a file manager that does not answer in time counts as absent. The
  // call consumes the tuple made from the builder, so only the reply needs releasing.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw);
  GErrorPtr call_error(raw);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

Result<fs::path> scoped_path(const OpenerEnvironment& environment, const char* command,
                             const json& args) {
  auto path = CommandArgs(command, args).text("path");
  if (!path) return Error{path.error()};
  // contains comes first because operator[] on a const object must not be given a missing key. A
  // null "with" counts as absent, while "with": "vim" is refused.
  if (args.contains("with") && !args["with"].is_null()) {
    return Error{"Failed to open " + *path + ": opening with a named program is not allowed"};
  }
  return environment.scope->check(*path);
}

Result<CommandValue> open_url(const OpenerEnvironment& environment, const json& args) {
  auto url = CommandArgs("plugin:opener|open_url", args).text("url");
  if (!url) return Error{url.error()};
  if (!opener_url_allowed(*environment.capability, *url)) {
    return Error{"Not allowed to open url " + *url};
  }
  if (auto opened = launch_default(*url); !opened) {
    return Error{"Failed to open " + *url + ": " + opened.error()};
  }
  return CommandValue(nullptr);
}

Result<CommandValue> open_path(const OpenerEnvironment& environment, const json& args) {
  auto path = scoped_path(environment, "plugin:opener|open_path", args);
  if (!path) return Error{path.error()};
  if (auto refused = refusal_to_open(*path)) {
    return Error{"Failed to open " + path->string() + ": " + *refused};
  }
  if (auto opened = launch_default(file_uri(*path)); !opened) {
    return Error{"Failed to open " + path->string() + ": " + opened.error()};
  }
  return CommandValue(nullptr);
}

Result<CommandValue> reveal_item(const OpenerEnvironment& environment, const json& args) {
  auto path = scoped_path(environment, "plugin:opener|reveal_item_in_dir", args);
  if (!path) return Error{path.error()};
  std::error_code error;
  // A path that cannot be examined also gives false here, so it gets the same message as a missing
  // one.
  if (!fs::exists(*path, error)) {
    return Error{"Failed to show " + path->string() + ": No such file or directory"};
  }
  if (show_in_file_manager(*path)) return CommandValue(nullptr);
  // For "/home/u/a.pdf" this opens "/home/u", without the file selected.
  if (auto opened = launch_default(file_uri(path->parent_path())); !opened) {
    return Error{"Failed to show " + path->string() + ": " + opened.error()};
  }
  return CommandValue(nullptr);
}

Command on_main_loop(const OpenerEnvironment& environment,
                     Result<CommandValue> (*body)(const OpenerEnvironment&, const json&)) {
  // The lambda keeps its own copy of the environment, but that copy holds pointers: the capability
  // and the scope must outlive the registered commands.
  return {CommandThread::kMainLoop,
          [environment, body](const json& args) { return body(environment, args); }};
}

}  // namespace

void register_opener_commands(Dispatcher& dispatcher, const OpenerEnvironment& environment) {
  dispatcher.add("plugin:opener|open_url", on_main_loop(environment, &open_url));
  dispatcher.add("plugin:opener|open_path", on_main_loop(environment, &open_path));
  dispatcher.add("plugin:opener|reveal_item_in_dir", on_main_loop(environment, &reveal_item));
}

}  // namespace orvelline::shell
