/*
 * Gathers the page's native commands into one dispatcher and keeps what they work on: the setup,
 * the file scope, the open files and the printer. The bridge asks admit() before it looks a
 * command up, and only an admitted command reaches the handlers added here. Those handlers keep
 * pointers and references to this object's members and to the bridge, so none may run once either
 * is gone. Fixed facts are answered on the worker, while the window title needs the main loop.
 */
#include "shell/desktop_platform.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "build_settings.h"
#include "installer_file.h"
#include "path_commands.h"
#include "shell/dialog_plugin.h"
#include "shell/downloads.h"
#include "shell/installer_command.h"
#include "shell/opener_plugin.h"
#include "shell/plugin_scripts.h"

namespace orvelline::shell {
namespace {

using nlohmann::json;

// The value is fixed at registration and each call answers with a copy of it, so a later change of
// the source does not show.
Command answering(CommandValue value) {
  return {CommandThread::kWorker,
          [value = std::move(value)](const json&) -> Result<CommandValue> { return value; }};
}

// The application information the page shows (About, print headers).
void register_app_commands(Dispatcher& dispatcher, const AppContext& context) {
  dispatcher.add("plugin:app|name", answering(context.product_name));
  dispatcher.add("plugin:app|version", answering(context.version));
  dispatcher.add("plugin:app|identifier", answering(context.identifier));
  dispatcher.add("plugin:app|framework_version",
                 answering("WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
                           std::to_string(webkit_get_minor_version()) + "." +
                           std::to_string(webkit_get_micro_version())));
}

// Needs the main loop because calling_view() is null at other times, and a null view is answered
// with an error.
void register_window_commands(Dispatcher& dispatcher, const CommandBridge& bridge) {
  dispatcher.add("plugin:window|title",
                 {CommandThread::kMainLoop, [&bridge](const json&) -> Result<CommandValue> {
                    WebKitWebView* view = bridge.calling_view();
                    GtkWindow* window = view != nullptr ? window_of(view) : nullptr;
                    if (window == nullptr) return Error{"current webview is not a WebviewWindow"};
                    const char* title = gtk_window_get_title(window);
                    return CommandValue(title != nullptr ? title : "");
                  }});
}

}  // namespace

// `setup_` is declared first, so the scope and the printer can be built from it; the parameter
// itself has been moved from by then.
DesktopPlatform::DesktopPlatform(PlatformSetup setup)
    : setup_(std::move(setup)),
      scope_(setup_.capability.fs, setup_.folders),
      printer_(setup_.automation_pdf) {}

Status DesktopPlatform::admit(std::string_view command) const {
  // Every window the program makes shows the page as the window "main".
  return check_command(setup_.capability, kMainWindowLabel, command);
}

void DesktopPlatform::register_commands(Dispatcher& dispatcher, const CommandBridge& bridge) {
  register_fs_commands(dispatcher, {&scope_, &setup_.folders, &open_files_});
  register_path_commands(dispatcher, setup_.folders);
  // The dialogs get the same scope object as the fs commands, so a path granted by a chooser
  // counts for the file commands that follow.
  register_dialog_commands(dispatcher, {&bridge, &scope_, setup_.context.product_name,
                                        setup_.folders.variable("DOCUMENT").value_or("")});
  register_opener_commands(dispatcher, {&setup_.capability, &scope_});
  register_process_commands(dispatcher, setup_.process);
  register_app_commands(dispatcher, setup_.context);
  dispatcher.add("update_host", answering(setup_.update_host));
  register_window_commands(dispatcher, bridge);
  register_print_command(dispatcher, bridge, printer_, scope_);
  // The last entry ends the program through the process control given at setup, so the exit takes
  // the same way as one the page asks for.
  register_installer_command(
      dispatcher, {&setup_.folders, installer_copies_folder(*setup_.folders.variable("APPDATA")),
                   build::kUpdaterPubkey, [this] { setup_.process.exit(0); }});
}

void DesktopPlatform::prepare_view(WebKitWebView* view) const {
  add_plugin_scripts(webkit_web_view_get_user_content_manager(view));
}

void DesktopPlatform::prepare_context(WebKitWebContext* context) const {
  land_downloads_in_downloads_folder(context, setup_.folders);
}

}  // namespace orvelline::shell
