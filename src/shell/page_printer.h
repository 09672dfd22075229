// Printing the page of a web view through WebKit's print dialog, on the paper the page's
// stylesheet asks for in "@page { size: ... }" (A4, A5, Letter, 58 mm and 80 mm rolls), with no
// margin of its own. WebKit itself prints on the print setup's paper whatever the page says, so
// the printer reads the rule from the page first and sets the paper up; the dialog opens once
// that answer is in, and the caller does not wait for it.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

#include "dispatcher.h"
#include "fs_scope.h"
#include "result.h"
#include "shell/command_bridge.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {

class PagePrinter {
 public:
  // `automation_pdf`: only for runs under WebDriver: print into this PDF file without a dialog,
  // so a test can read the pages' sizes. The file appears whole, once the printout is done.
  explicit PagePrinter(std::optional<std::filesystem::path> automation_pdf)
      : automation_pdf_(std::move(automation_pdf)) {}

  // Refused with "current webview is not a WebviewWindow" when the view is not in a window.
  Status print(WebKitWebView* view);

  // Prints the view's page into the PDF file `path` on the paper of its "@page { size }" rule,
  // with real text. Writes "<path>.partial" and renames it once WebKit has finished, so `path`
  // is either whole or untouched. Waits in a nested main loop, as a modal dialog does.
  Status print_to_pdf(WebKitWebView* view, const std::filesystem::path& path);

 private:
  struct Job;
  static void on_page_size(GObject* view, GAsyncResult* result, gpointer job);
  void start(WebKitWebView* view, GtkWindow* window, const std::string& css_size);

  std::optional<std::filesystem::path> automation_pdf_;
  // The user's last choices in the dialog (printer, copies), offered again next time.
  GObjectPtr<GtkPrintSettings> last_settings_;
};

// "print_webview": prints the calling view's page; answers null as soon as the print is on its way.
// "print_to_pdf" {path}: prints it into a PDF file inside the file scope; answers null once the
// file is complete, else the reason it is not.
void register_print_command(Dispatcher& dispatcher, const CommandBridge& bridge,
                            PagePrinter& printer, const FsScope& scope);

}  // namespace orvelline::shell
