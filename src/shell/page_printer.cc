/*
 * Prints the page on the paper its own stylesheet asks for, either through the print dialog or
 * into a PDF file. Both ways first run kPageSizeScript in the page and turn its answer into a
 * GtkPageSetup. PagePrinter::print returns at once and continues in on_page_size and then start,
 * whereas print_to_pdf stays in nested main loops until the file is written. PDFs are written
 * under a ".partial" name and renamed afterwards. The settings of the last confirmed dialog are
 * kept in the printer for the next one.
 */
#include "shell/page_printer.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "css_page_size.h"
#include "shell/dialog_plugin.h"

namespace orvelline::shell {
namespace {

constexpr char kPrintFailedEvent[] = "orvelline-print-failed";

// A printout into a file that never ends is abandoned after this long.
constexpr guint kPdfTimeoutSeconds = 180;

// The last `size` of an @page rule that applies to print, in stylesheet order ("" when none).
constexpr char kPageSizeScript[] = R"js((() => {
  const sizes = [];
  const printed = (media) =>
    !media || media.length === 0 || /(^|,)\s*(only\s+)?(print|all)\b/i.test(media.mediaText);
  const visit = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSPageRule) {
        const size = rule.style.getPropertyValue("size").trim();
        if (size) sizes.push(size);
      } else if (rule instanceof CSSMediaRule) {
        if (printed(rule.media)) visit(rule.cssRules);
      } else if (rule instanceof CSSImportRule) {
        if (rule.styleSheet && printed(rule.media)) visit(rule.styleSheet.cssRules);
      } else if (rule.cssRules) {
        visit(rule.cssRules);
      }
    }
  };
  for (const sheet of document.styleSheets) {
    try {
      if (printed(sheet.media)) visit(sheet.cssRules);
    } catch {
      // A sheet whose rules cannot be read sets no size.
    }
  }
  return sizes.length > 0 ? sizes[sizes.length - 1] : "";
})())js";

GObjectPtr<GtkPageSetup> page_setup_for(const std::string& css_size) {
  GObjectPtr<GtkPageSetup> setup(gtk_page_setup_new());
  const auto size = parse_css_page_size(css_size);
  // A missing or unreadable size leaves the setup as GTK made it, with its default paper and its
  // default margins too; the zero margins below go with a known size.
  if (!size) return setup;
  // A size without a standard name is built from its measures: 100 by 150 mm gives a custom paper
  // of exactly that. A named one takes its measures from GTK.
  GtkPaperSize* paper = size->paper_name.empty() ? gtk_paper_size_new_custom(
                                                       "orvelline-page", css_size.c_str(),
                                                       size->width_mm, size->height_mm, GTK_UNIT_MM)
                                                 : gtk_paper_size_new(size->paper_name.c_str());
  // The setup keeps a copy, so the paper made here is still ours to free.
  gtk_page_setup_set_paper_size(setup.get(), paper);
  gtk_paper_size_free(paper);
  // GTK applies orientation on top of the paper's own measures: A4 stays 210 by 297 mm, and
  // landscape makes the page 297 mm wide.
  gtk_page_setup_set_orientation(setup.get(), size->landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                              : GTK_PAGE_ORIENTATION_PORTRAIT);
  // The page's own padding is the only margin, as its stylesheet says for print.
  gtk_page_setup_set_top_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), 0, GTK_UNIT_MM);
  return setup;
}

// The page hears of a print job that failed after its dialog closed, to say so to the user.
void tell_page_print_failed(WebKitWebView* view, const std::string& message) {
  if (view == nullptr) return;
  const nlohmann::json detail = {{"error", message}};
  // The message is escaped as ASCII JSON, so quotes or line breaks in an error text cannot end the
  // script's string early, and invalid UTF-8 is replaced instead of throwing.
  const std::string script =
      std::string("window.dispatchEvent(new CustomEvent(\"") + kPrintFailedEvent +
      "\", { detail: " + detail.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
      " }));";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

// The operation holds itself until WebKit says the printout is done or failed.
void release_when_done(WebKitPrintOperation* operation, std::optional<std::filesystem::path> pdf) {
  // Takes over the caller's reference to the operation, which the "finished" handler drops. The
  // path is copied to the heap because the printout outlasts this call; the copy is deleted along
  // with the signal connection.
  auto* target = pdf ? new std::filesystem::path(*pdf) : nullptr;
  g_signal_connect_data(
      operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* done, gpointer file) {
        // No path means the job came from the print dialog, so there is no partial file to rename.
        if (file != nullptr) {
          const auto& whole = *static_cast<std::filesystem::path*>(file);
          std::filesystem::path partial = whole;
          partial += ".partial";
          std::error_code error;
          std::filesystem::rename(partial, whole, error);
        }
        g_object_unref(done);
      }),
      target, [](gpointer file, GClosure*) { delete static_cast<std::filesystem::path*>(file); },
      G_CONNECT_DEFAULT);
  g_signal_connect(operation, "failed",
                   G_CALLBACK(+[](WebKitPrintOperation* failed, GError* error, gpointer) {
                     std::cerr << "Failed to print the page: " << error->message << "\n";
                     // g_object_get hands out a new reference, so the view is wrapped at once to
                     // have it released.
                     WebKitWebView* raw_view = nullptr;
                     g_object_get(failed, "web-view", &raw_view, nullptr);
                     GObjectPtr<WebKitWebView> view(raw_view);
                     tell_page_print_failed(view.get(), error->message);
                   }),
                   nullptr);
}

GObjectPtr<GtkPrintSettings> print_to_file_settings(const std::filesystem::path& file) {
  GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  // The format is stated outright because the file name ends in ".partial" rather than ".pdf".
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  return settings;
}

// Appends to the whole name instead of replacing the extension: "report.pdf" becomes
// "report.pdf.partial". Staying in the same folder keeps both names on one file system, which the
// later rename relies on.
std::filesystem::path partial_of(const std::filesystem::path& whole) {
  std::filesystem::path partial = whole;
  partial += ".partial";
  return partial;
}

// Waits in a nested main loop, as a modal dialog does, so WebKit keeps working meanwhile.
class NestedWait {
 public:
  // The null context is the default one, so while this waits, the program's other main-loop work
  // runs too and may re-enter the shell. Each object serves for one wait, since finished_ is never
  // reset.
  NestedWait() : loop_(g_main_loop_new(nullptr, FALSE)) {}
  ~NestedWait() { g_main_loop_unref(loop_); }
  NestedWait(const NestedWait&) = delete;
  NestedWait& operator=(const NestedWait&) = delete;

  // Runs until `done` is called or `seconds` pass; false on the timeout.
  bool run(guint seconds) {
    const guint timer = g_timeout_add_seconds(
        seconds,
        +[](gpointer self) {
          static_cast<NestedWait*>(self)->timed_out_ = true;
          static_cast<NestedWait*>(self)->done();
          return G_SOURCE_REMOVE;
        },
        this);
    // If done was called before run, there is nothing left to quit the loop; without this check
    // the wait would last until the timer fires.
    if (!finished_) g_main_loop_run(loop_);
    // After a timeout the timer has already removed itself by returning G_SOURCE_REMOVE, and GLib
    // complains when a source is removed twice. In the other case it must go, since it holds a
    // pointer to this object.
    if (!timed_out_) g_source_remove(timer);
    return !timed_out_;
  }
  void done() {
    finished_ = true;
    if (g_main_loop_is_running(loop_)) g_main_loop_quit(loop_);
  }

 private:
  GMainLoop* loop_;
  bool finished_ = false;
  bool timed_out_ = false;
};

// The page's print page size, read in a nested wait ("" when the page gives none).
std::string read_page_size(WebKitWebView* view) {
  struct Answer {
    NestedWait wait;
    std::string size;
  } answer;
  webkit_web_view_evaluate_javascript(
      view, kPageSizeScript, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Answer*>(data);
        GError* raw = nullptr;
        GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
        GErrorPtr error(raw);
        // A script that failed yields no value, so the size stays empty and page_setup_for falls
        // back to GTK's default paper.
        if (value && jsc_value_is_string(value.get())) {
          GCharPtr text(jsc_value_to_string(value.get()));
          out->size = text.get();
        }
        out->wait.done();
      },
      &answer);
  answer.wait.run(kPdfTimeoutSeconds);
  return answer.size;
}

}  // namespace

// Returns only when the PDF is in place or has failed. Reading the size and printing each wait at
// most 180 seconds, so the worst case is about 360. The main loop keeps turning meanwhile, which
// WebKit needs to make progress.
Status PagePrinter::print_to_pdf(WebKitWebView* view, const std::filesystem::path& path) {
  if (view == nullptr || window_of(view) == nullptr) {
    return Error{"current webview is not a WebviewWindow"};
  }
  GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view));
  auto setup = page_setup_for(read_page_size(view));
  webkit_print_operation_set_page_setup(operation.get(), setup.get());
  const auto partial = partial_of(path);
  // The settings object made here is temporary; the operation keeps its own reference to it.
  webkit_print_operation_set_print_settings(operation.get(), print_to_file_settings(partial).get());
  struct Outcome {
    NestedWait wait;
    std::string failure;
  } outcome;
  // Both handlers are connected before printing starts so that no signal is missed. Their ids are
  // kept because they point at `outcome` on this stack frame.
  const gulong finished = g_signal_connect(operation.get(), "finished",
                                           G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
                                             static_cast<Outcome*>(data)->wait.done();
                                           }),
                                           &outcome);
  const gulong failed =
      g_signal_connect(operation.get(), "failed",
                       G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                         // WebKit sends "finished" after "failed"; the first failure is the one to
                         // report.
                         auto* out = static_cast<Outcome*>(data);
                         if (out->failure.empty()) out->failure = error->message;
                       }),
                       &outcome);
  webkit_print_operation_print(operation.get());
  const bool ended = outcome.wait.run(kPdfTimeoutSeconds);
  // After a timeout the operation may still send signals; disconnecting first keeps them from
  // writing to `outcome` once this function has returned.
  g_signal_handler_disconnect(operation.get(), finished);
  g_signal_handler_disconnect(operation.get(), failed);
  std::error_code error;
  // "finished" also follows a failure, so the end of the wait alone does not mean success: the
  // failure text has to be empty too.
  if (!ended || !outcome.failure.empty()) {
    std::filesystem::remove(partial, error);
    return Error{"Failed to print to PDF: " +
                 (ended ? outcome.failure : std::string("the printout did not finish"))};
  }
  // The rename replaces an existing file in one step, so `path` never shows a half-written PDF.
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return Error{"Failed to save PDF: " + error.message()};
  }
  return ok_status();
}

// Carries a print request across the asynchronous script call. The view is held by a strong
// reference until the answer comes; the printer is a bare pointer and must outlive the call.
struct PagePrinter::Job {
  PagePrinter* printer;
  GObjectPtr<WebKitWebView> view;
};

Status PagePrinter::print(WebKitWebView* view) {
  if (view == nullptr || window_of(view) == nullptr) {
    return Error{"current webview is not a WebviewWindow"};
  }
  // Ownership passes to on_page_size, which GIO calls once, whether the script succeeded or
  // failed. An ok status here therefore means only that the request is under way.
  auto* job = new Job{this, ref_object(view)};
  webkit_web_view_evaluate_javascript(view, kPageSizeScript, -1, nullptr, nullptr, nullptr,
                                      &PagePrinter::on_page_size, job);
  return ok_status();
}

void PagePrinter::on_page_size(GObject* source, GAsyncResult* result, gpointer data) {
  // Taken over at once, so the early return below frees the job as well.
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(view, result, &raw));
  GErrorPtr error(raw);
  std::string css_size;
  if (value && jsc_value_is_string(value.get())) {
    GCharPtr text(jsc_value_to_string(value.get()));
    css_size = text.get();
  }
  // Without an answer the page prints on the paper of the print setup.
  GtkWindow* window = window_of(view);
  // print already checked this, but the view may have left its window while the script ran.
  if (window == nullptr) return;
  job->printer->start(view, window, css_size);
}

void PagePrinter::start(WebKitWebView* view, GtkWindow* window, const std::string& css_size) {
  // A bare pointer on purpose: the reference goes to release_when_done once a printout is started,
  // or is dropped below when the dialog is cancelled.
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  auto setup = page_setup_for(css_size);
  webkit_print_operation_set_page_setup(operation, setup.get());
  // With a path set here, no dialog is shown and the page goes straight to that file.
  if (automation_pdf_) {
    webkit_print_operation_set_print_settings(
        operation, print_to_file_settings(partial_of(*automation_pdf_)).get());
    // Connected before print, so that even an early "finished" releases the operation.
    release_when_done(operation, automation_pdf_);
    webkit_print_operation_print(operation);
    return;
  }
  // Opens the dialog with the choices the user last confirmed; before the first printout there are
  // none and GTK's defaults apply.
  if (last_settings_) webkit_print_operation_set_print_settings(operation, last_settings_.get());
  // The printout starts after the dialog closed with Print, so it cannot finish before this.
  if (webkit_print_operation_run_dialog(operation, window) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    // The getter only lends the settings, so a reference is taken to keep them after the operation
    // is gone. A cancelled dialog leaves the earlier choices as they were.
    last_settings_ = ref_object(webkit_print_operation_get_print_settings(operation));
    release_when_done(operation, std::nullopt);
  } else {
    g_object_unref(operation);
  }
}

// The lambdas capture by reference, so the bridge, the printer and the scope must all outlive the
// dispatcher.
void register_print_command(Dispatcher& dispatcher, const CommandBridge& bridge,
                            PagePrinter& printer, const FsScope& scope) {
  dispatcher.add("print_webview",
                 {CommandThread::kMainLoop,
                  [&bridge, &printer](const nlohmann::json&) -> Result<CommandValue> {
                    // A null answer says the print request was accepted, not that anything was
                    // printed; later failures reach the page as an event.
                    if (auto started = printer.print(bridge.calling_view()); !started) {
                      return Error{started.error()};
                    }
                    return CommandValue(nullptr);
                  }});
  dispatcher.add(
      "print_to_pdf",
      {CommandThread::kMainLoop,
       [&bridge, &printer, &scope](const nlohmann::json& args) -> Result<CommandValue> {
         const auto given = args.find("path");
         // The order matters: get<std::string> throws on a value that is not a string, so the type
         // is tested first. Arguments that are no object make find return end and are refused here
         // too.
         if (given == args.end() || !given->is_string() || given->get<std::string>().empty()) {
           return Error{"print_to_pdf needs the path of the PDF file"};
         }
         // The same scope as the page's file writes: a path the save dialog gave.
         auto path = scope.check(given->get<std::string>());
         if (!path) return Error{path.error()};
         if (auto printed = printer.print_to_pdf(bridge.calling_view(), *path); !printed) {
           return Error{printed.error()};
         }
         return CommandValue(nullptr);
       }});
}

}  // namespace orvelline::shell
