// The desktop platform layer: what the page reaches besides the database and the field key. The
// window's grant, which the bridge consults before any plugin or built-in command; the file scope;
// the dialog, fs, opener, path, process, app and window commands; print_webview and
// launch_installer; the dialog and opener start-up scripts; and where downloads land.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app_context.h"
#include "base_folders.h"
#include "capabilities.h"
#include "dispatcher.h"
#include "fs_commands.h"
#include "fs_scope.h"
#include "result.h"
#include "shell/command_bridge.h"
#include "shell/page_printer.h"
#include "shell/process_plugin.h"

namespace orvelline::shell {

struct PlatformSetup {
  Capability capability;
  BaseFolders folders;
  AppContext context;
  ProcessControl process;
  // Under WebDriver only: print_webview prints into this PDF file instead of opening the dialog.
  std::optional<std::filesystem::path> automation_pdf;
  // Where the page asks for updates: the build's update host, or under WebDriver a local one.
  std::string update_host;
};

class DesktopPlatform {
 public:
  explicit DesktopPlatform(PlatformSetup setup);

  // Whether the page in the window "main" may run `command` at all; program commands pass.
  Status admit(std::string_view command) const;

  void register_commands(Dispatcher& dispatcher, const CommandBridge& bridge);

  // The page's file scope with what the user picked in the dialogs; the backups obey it too.
  const FsScope& file_scope() const { return scope_; }

  // Before the view loads: the plugins' start-up scripts, after the bridge's.
  void prepare_view(WebKitWebView* view) const;
  // Downloads of every view of the context land in the Downloads folder.
  void prepare_context(WebKitWebContext* context) const;

 private:
  PlatformSetup setup_;
  FsScope scope_;
  OpenFiles open_files_;
  PagePrinter printer_;
};

}  // namespace orvelline::shell
