// The dialog plugin: native message boxes and the GTK file chooser, modal on the window whose page
// asked. Each runs on the main loop while the command queue waits for it.
//
// "plugin:dialog|message" {message, title?, kind?: "info" | "warning" | "error",
//   buttons?: "Ok" | "OkCancel" | "YesNo", okLabel?, cancelLabel?} answers the button chosen:
//   "Ok", "Cancel", "Yes" or "No"; Escape or closing the box answers "Cancel" ("No" for YesNo).
// "plugin:dialog|open" {title?, defaultPath?, filters?: [{name, extensions}], multiple?,
//   directory?} opens in the Documents folder unless `defaultPath` names a folder, and answers the
//   chosen path (a list when `multiple`), or null when cancelled.
// "plugin:dialog|save" {title?, defaultPath?, filters?} answers the chosen path or null. GTK asks
//   before replacing a file; a name without the chosen filter's extension gets it appended, and
//   when that name exists the user is asked again.
//
// Every path the user chose is granted to the file commands for the rest of the run.
#pragma once

#include <filesystem>
#include <string>

#include "dispatcher.h"
#include "fs_scope.h"
#include "shell/command_bridge.h"

namespace orvelline::shell {

struct DialogEnvironment {
  const CommandBridge* bridge = nullptr;
  FsScope* scope = nullptr;
  std::string default_title;
  // Where a chooser opens when the page names no folder: the user's Documents.
  std::filesystem::path start_folder;
};

void register_dialog_commands(Dispatcher& dispatcher, const DialogEnvironment& environment);

// The window that holds `view`, or null when the view is not inside one.
GtkWindow* window_of(WebKitWebView* view);

}  // namespace orvelline::shell
