/*
 * Shows the page's message boxes and file choosers as GTK dialogs and turns the user's choice into
 * the command's answer. Each command runs on the main loop, reads its options from the JSON
 * arguments, runs a modal dialog over the window that called it and answers once it closes. A
 * message box answers with the name of a button, a chooser with the chosen paths or null when
 * cancelled. Chosen paths are granted to the shared file scope before they are answered, so the
 * page can use them at once.
 */
#include "shell/dialog_plugin.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "command_args.h"
#include "file_filters.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr char kFilterExtensionsKey[] = "orvelline-filter-extensions";

// A missing key, a value of another type and arguments that are no object all give the fallback,
// so a wrongly typed option is ignored and not reported.
std::string text_option(const json& args, const char* key, const std::string& fallback) {
  const auto found = args.is_object() ? args.find(key) : args.end();
  return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// Only a JSON true counts: the text "true", the number 1 and a missing key are all false.
bool flag_option(const json& args, const char* key) {
  const auto found = args.is_object() ? args.find(key) : args.end();
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Null when no view is calling or the view sits in no window; the dialog then opens without a
// parent.
GtkWindow* parent_window(const DialogEnvironment& environment) {
  WebKitWebView* view = environment.bridge->calling_view();
  return view != nullptr ? window_of(view) : nullptr;
}

// ---- message -----------------------------------------------------------------------------------

struct MessageButtons {
  const char* kind;
  GtkResponseType affirmative;
  // Empty for a box with a single button, which cannot be declined.
  std::optional<GtkResponseType> negative;
};

// An unknown text is refused, since the page could not make sense of the answer to a box it did
// not ask for. `buttons` that is missing or no text never gets here as such: text_option has made
// it "Ok".
Result<MessageButtons> message_buttons(const std::string& buttons) {
  if (buttons == "Ok") return MessageButtons{"Ok", GTK_RESPONSE_OK, std::nullopt};
  if (buttons == "OkCancel")
    return MessageButtons{"OkCancel", GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL};
  if (buttons == "YesNo") return MessageButtons{"YesNo", GTK_RESPONSE_YES, GTK_RESPONSE_NO};
  return Error{
      "invalid args `buttons` for command `plugin:dialog|message`: expected Ok, OkCancel "
      "or YesNo, found " +
      buttons};
}

// An unknown kind only changes the icon, so it falls back to the information box and is no error.
GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

const char* answer_of(GtkResponseType response) {
  switch (response) {
    case GTK_RESPONSE_OK:
      return "Ok";
    case GTK_RESPONSE_YES:
      return "Yes";
    case GTK_RESPONSE_NO:
      return "No";
    default:
      return "Cancel";
  }
}

// Only `message` is required. The arguments are checked before the dialog is made, so the error
// returns have no widget to destroy.
Result<CommandValue> show_message(const DialogEnvironment& environment, const json& args) {
  auto text = CommandArgs("plugin:dialog|message", args).text("message");
  if (!text) return Error{text.error()};
  auto buttons = message_buttons(text_option(args, "buttons", "Ok"));
  if (!buttons) return Error{buttons.error()};
  const bool yes_no = buttons->affirmative == GTK_RESPONSE_YES;

  // The page's text goes through "%s", so a percent sign in it is shown and not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_window(environment), GTK_DIALOG_MODAL,
                                             message_type(text_option(args, "kind", "info")),
                                             GTK_BUTTONS_NONE, "%s", text->c_str());
  gtk_window_set_title(GTK_WINDOW(dialog),
                       text_option(args, "title", environment.default_title).c_str());
  if (buttons->negative) {
    gtk_dialog_add_button(GTK_DIALOG(dialog),
                          text_option(args, "cancelLabel", yes_no ? "_No" : "_Cancel").c_str(),
                          *buttons->negative);
  }
  gtk_dialog_add_button(GTK_DIALOG(dialog),
                        text_option(args, "okLabel", yes_no ? "_Yes" : "_OK").c_str(),
                        buttons->affirmative);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons->affirmative);
  const auto response = static_cast<GtkResponseType>(gtk_dialog_run(GTK_DIALOG(dialog)));
  gtk_widget_destroy(dialog);
  // Escape or the window's close button: the box with one button was seen, the others declined.
  if (response != buttons->affirmative && response != buttons->negative) {
    // An empty `negative` differs from every response, so one test covers all boxes. Escape gives
    // GTK_RESPONSE_DELETE_EVENT, which matches neither button: "YesNo" answers "No", "OkCancel"
    // answers "Cancel" and "Ok" answers "Ok".
    return CommandValue(buttons->negative ? answer_of(*buttons->negative) : "Ok");
  }
  return CommandValue(answer_of(response));
}

// ---- file choosers -----------------------------------------------------------------------------

using NativeDialogPtr = GObjectPtr<GtkFileChooserNative>;

// Missing or null `filters` is fine and adds none. On an error the filters before the bad one are
// already on the chooser, so the caller must drop the chooser, as both callers do.
Status add_filters(GtkFileChooser* chooser, const json& args, const char* command) {
  const auto filters = args.is_object() ? args.find("filters") : args.end();
  if (filters == args.end() || filters->is_null()) return ok_status();
  const auto invalid = [command](const std::string& why) {
    return Error{std::string("invalid args `filters` for command `") + command + "`: " + why};
  };
  if (!filters->is_array()) return invalid("expected a list of {name, extensions}");
  for (const auto& filter : *filters) {
    if (!filter.is_object() || !filter.contains("extensions") || !filter["extensions"].is_array()) {
      return invalid("each filter needs a list `extensions`");
    }
    auto* extensions = new std::vector<std::string>();
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    // From here the GTK filter owns the list and deletes it when it is destroyed, on the error
    // path below too. The list is kept so that a save can read back the extensions of the filter
    // the user chose.
    g_object_set_data_full(
        G_OBJECT(gtk_filter), kFilterExtensionsKey, extensions,
        [](gpointer list) { delete static_cast<std::vector<std::string>*>(list); });
    for (const auto& extension : filter["extensions"]) {
      if (!extension.is_string()) {
        // A new filter has only a floating reference, which no chooser has taken yet. Sinking it
        // and then dropping it destroys the filter together with its list.
        g_object_ref_sink(gtk_filter);
        g_object_unref(gtk_filter);
        return invalid("extensions are texts such as \"pdf\"");
      }
      extensions->push_back(extension.get<std::string>());
      gtk_file_filter_add_pattern(gtk_filter, extension_glob(extensions->back()).c_str());
    }
    gtk_file_filter_set_name(gtk_filter, text_option(filter, "name", "").c_str());
    // The chooser takes over the floating reference, so the filter must not be released here.
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  return ok_status();
}

// A default path that is a folder opens there; a file path (or a bare name, for a save) is
// proposed inside its folder. Without a folder the chooser opens in `start_folder`.
void apply_default_path(GtkFileChooser* chooser, const std::string& default_path, bool saving,
                        const fs::path& start_folder) {
  const fs::path path(default_path);
  // With an error code, the file system checks answer false for a path that cannot be read and do
  // not throw.
  std::error_code error;
  if (!default_path.empty() && fs::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  // "/data/out/report.pdf" opens in "/data/out" if that folder exists; a bare "report.pdf" has no
  // parent and opens in `start_folder`, as does a path whose folder is gone.
  const bool in_folder = path.has_parent_path() && fs::is_directory(path.parent_path(), error);
  const fs::path folder = in_folder ? path.parent_path() : start_folder;
  if (fs::is_directory(folder, error)) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (default_path.empty()) return;
  if (saving) {
    // A save may propose a name that does not exist yet, while opening preselects only a file that
    // is there.
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (fs::exists(path, error)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

NativeDialogPtr new_chooser(const DialogEnvironment& environment, const std::string& title,
                            GtkFileChooserAction action, const char* accept) {
  NativeDialogPtr chooser(gtk_file_chooser_native_new(title.c_str(), parent_window(environment),
                                                      action, accept, "_Cancel"));
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  return chooser;
}

// Can be empty even after the user accepted, because GTK leaves out choices that have no local
// path; callers must handle that.
std::vector<fs::path> chosen_paths(GtkFileChooser* chooser) {
  std::vector<fs::path> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item != nullptr; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));
  }
  // GTK hands over both the list and its strings. The paths above are copies, so everything can be
  // freed here.
  g_slist_free_full(names, g_free);
  return paths;
}

// With `multiple` the answer is a list even for one file: ["/data/a.pdf"]. Without it the answer
// is the bare text "/data/a.pdf". Cancelling gives null in both cases, and grants nothing.
Result<CommandValue> open_files(const DialogEnvironment& environment, const json& args) {
  const bool folder = flag_option(args, "directory");
  const bool multiple = flag_option(args, "multiple");
  auto chooser = new_chooser(
      environment, text_option(args, "title", folder ? "Open Folder" : "Open"),
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  auto* file_chooser = GTK_FILE_CHOOSER(chooser.get());
  gtk_file_chooser_set_select_multiple(file_chooser, multiple ? TRUE : FALSE);
  if (auto added = add_filters(file_chooser, args, "plugin:dialog|open"); !added) {
    return Error{added.error()};
  }
  apply_default_path(file_chooser, text_option(args, "defaultPath", ""), false,
                     environment.start_folder);
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) {
    return CommandValue(nullptr);
  }
  CommandValue picked = CommandValue::array();
  for (const auto& path : chosen_paths(file_chooser)) {
    // The flag tells the scope whether a folder or a single file was picked.
    environment.scope->grant_picked(path, folder);
    picked.push_back(path.string());
  }
  if (multiple) return picked;
  return picked.empty() ? CommandValue(nullptr) : picked.front();
}

// Empty when the chooser has no current filter or the filter carries no list.
std::vector<std::string> chosen_filter_extensions(GtkFileChooser* chooser) {
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  if (filter == nullptr) return {};
  const auto* extensions = static_cast<const std::vector<std::string>*>(
      g_object_get_data(G_OBJECT(filter), kFilterExtensionsKey));
  return extensions != nullptr ? *extensions : std::vector<std::string>{};
}

// Only the Replace button agrees; Escape and closing the box count as a refusal, so the existing
// file is kept.
bool confirm_replace(const DialogEnvironment& environment, const fs::path& path) {
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_window(environment), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      "A file named “%s” already exists. Do you want to replace it?", path.filename().c_str());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "The file already exists in “%s”. Replacing it will overwrite its contents.",
      path.parent_path().c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), environment.default_title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Replace", GTK_RESPONSE_ACCEPT);
  const bool replace = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(dialog);
  return replace;
}

// Each round builds a new chooser and ends in an answer, unless the user refuses to replace a file
// GTK did not ask about; then the chooser opens again.
Result<CommandValue> save_file(const DialogEnvironment& environment, const json& args) {
  std::string proposed = text_option(args, "defaultPath", "");
  for (;;) {
    auto chooser = new_chooser(environment, text_option(args, "title", "Save"),
                               GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser.get());
    // Covers the name as the user typed it, so the question further down is needed only when the
    // filter's extension changes that name.
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    if (auto added = add_filters(file_chooser, args, "plugin:dialog|save"); !added) {
      return Error{added.error()};
    }
    apply_default_path(file_chooser, proposed, true, environment.start_folder);
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) {
      return CommandValue(nullptr);
    }
    const auto chosen = chosen_paths(file_chooser);
    if (chosen.empty()) return CommandValue(nullptr);
    // The chosen filter has its say on the name after the chooser has closed. If "report" becomes
    // "report.pdf" here, GTK has checked only "report", and an existing "report.pdf" would be
    // overwritten unasked without the test below.
    const fs::path path = chosen.front().parent_path() /
                          name_with_filter_extension(chosen.front().filename().string(),
                                                     chosen_filter_extensions(file_chooser));
    std::error_code error;
    // GTK asked about the name as typed; a name it never saw gets its own question.
    if (path != chosen.front() && fs::exists(path, error) && !confirm_replace(environment, path)) {
      // The next round proposes the completed name in the same folder, so the user can change it
      // or cancel.
      proposed = path.string();
      continue;
    }
    // The grant goes to the completed path, the one the page will write to, and only after any
    // question about replacing it is settled.
    environment.scope->grant_picked(path, false);
    return CommandValue(path.string());
  }
}

// The environment is copied into the command, but its bridge and scope are pointers and must
// outlive it. The worker waits while a main-loop command runs, so later commands in that queue are
// held until the dialog closes.
Command on_main_loop(const DialogEnvironment& environment,
                     Result<CommandValue> (*body)(const DialogEnvironment&, const json&)) {
  return {CommandThread::kMainLoop,
          [environment, body](const json& args) { return body(environment, args); }};
}

}  // namespace

// For a view not yet placed in a window, GTK answers with the topmost widget it finds, possibly
// the view itself, so the result is checked before it is used as a window.
GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return top != nullptr && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top)
                                                                             : nullptr;
}

void register_dialog_commands(Dispatcher& dispatcher, const DialogEnvironment& environment) {
  dispatcher.add("plugin:dialog|message", on_main_loop(environment, &show_message));
  dispatcher.add("plugin:dialog|open", on_main_loop(environment, &open_files));
  dispatcher.add("plugin:dialog|save", on_main_loop(environment, &save_file));
}

}  // namespace orvelline::shell
