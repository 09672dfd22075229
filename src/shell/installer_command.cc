#include "shell/installer_command.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <string>

#include "command_args.h"
#include "installer_file.h"
#include "installer_signature.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

constexpr char kFailed[] = "Failed to launch installer: ";

// Runs in the child before it starts the installer: a new session, so it is no longer tied to
// this program's terminal or process group when the program ends.
void start_new_session(gpointer) { setsid(); }

Status hand_to_system(const std::filesystem::path& installer) {
  GObjectPtr<GFile> file(g_file_new_for_path(installer.c_str()));
  GError* raw = nullptr;
  GObjectPtr<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                               G_FILE_QUERY_INFO_NONE, nullptr, &raw));
  if (!info) {
    GErrorPtr error(raw);
    return Error{error->message};
  }
  const char* type = g_file_info_get_content_type(info.get());
  GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_type(type, FALSE));
  if (!handler) return Error{std::string("no program is set to open ") + type + " files"};
  GCharPtr uri(g_file_get_uri(file.get()));
  GList uris{uri.get(), nullptr, nullptr};
  if (G_IS_DESKTOP_APP_INFO(handler.get())) {
    if (!g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(handler.get()), &uris,
                                                   nullptr, G_SPAWN_SEARCH_PATH, &start_new_session,
                                                   nullptr, nullptr, nullptr, &raw)) {
      GErrorPtr error(raw);
      return Error{error->message};
    }
    return ok_status();
  }
  if (!g_app_info_launch_uris(handler.get(), &uris, nullptr, &raw)) {
    GErrorPtr error(raw);
    return Error{error->message};
  }
  return ok_status();
}

}  // namespace

void register_installer_command(Dispatcher& dispatcher, const InstallerEnvironment& environment) {
  dispatcher.add(
      "launch_installer",
      {CommandThread::kWorker, [environment](const nlohmann::json& args) -> Result<CommandValue> {
         CommandArgs in("launch_installer", args);
         auto path = in.text("path");
         if (!path) return Error{path.error()};
         auto digest = in.text("sha256");
         if (!digest) return Error{digest.error()};
         auto signature = in.text("signature");
         if (!signature) return Error{signature.error()};
         // Everything from here on is checked on, and hands over, the private copy; a refused
         // or failed hand-over removes it at once.
         auto copy = copy_installer(*path, environment.folders->downloads(),
                                    environment.private_folder, *digest);
         if (!copy) return Error{kFailed + copy.error()};
         if (auto signed_by_us = verify_installer_signature(copy->descriptor(), *signature,
                                                            environment.updater_public_key);
             !signed_by_us) {
           return Error{kFailed + signed_by_us.error()};
         }
         if (auto handed = hand_to_system(copy->path()); !handed) {
           return Error{kFailed + handed.error()};
         }
         copy->keep();
         // The answer goes out first; the program ends a moment later on the main loop.
         auto* exit = new std::function<void()>(environment.exit);
         g_timeout_add_full(
             G_PRIORITY_DEFAULT, kInstallerExitDelayMs,
             [](gpointer data) -> gboolean {
               (*static_cast<std::function<void()>*>(data))();
               return G_SOURCE_REMOVE;
             },
             exit, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
         return CommandValue(nullptr);
       }});
}

}  // namespace orvelline::shell
