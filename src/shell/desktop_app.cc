#include "shell/desktop_app.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "app_paths.h"
#include "build_settings.h"
#include "capabilities.h"
#include "command_queue.h"
#include "crypto/private_file.h"
#include "data_folder_lock.h"
#include "db_state.h"
#include "dispatcher.h"
#include "host_commands.h"
#include "installer_file.h"
#include "shell/command_bridge.h"
#include "shell/context_thread.h"
#include "shell/desktop_platform.h"
#include "shell/embedded_page.h"
#include "shell/glib_handles.h"
#include "shell/page_scheme.h"
#include "shell/page_view.h"
#include "shell/single_instance.h"
#include "shell/user_folders.h"

namespace orvelline::shell {
namespace {

namespace fs = std::filesystem;

constexpr int kStartupFailed = 1;
// How long closing waits for the command that is running to end.
constexpr std::chrono::seconds kClosingWait{3};
constexpr int kContextFailed = 101;

struct LaunchOptions {
  bool automation = false;
};

LaunchOptions read_launch_options(int argc, char** argv) {
  LaunchOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") options.automation = true;
  }
  return options;
}

// Where the start-up failures go: standard error always, a dialog when someone can see it.
class StartupReporter {
 public:
  void allow_dialog() { dialog_allowed_ = true; }

  int fail(const std::string& text) const {
    std::cerr << text << "\n";
    if (dialog_allowed_) {
      GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                 GTK_BUTTONS_CLOSE, "Orvelline could not start");
      gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
      gtk_window_set_title(GTK_WINDOW(dialog), "Orvelline");
      gtk_dialog_run(GTK_DIALOG(dialog));
      gtk_widget_destroy(dialog);
    }
    return kStartupFailed;
  }

 private:
  bool dialog_allowed_ = false;
};

// Under WebDriver only: print_webview prints into this PDF file instead of opening the dialog.
constexpr char kAutomationPrintVariable[] = "ORVELLINE_AUTOMATION_PRINT_TO_PDF";
// Under WebDriver only: the page asks this local server ("http://127.0.0.1:<port>") for updates
// instead of the update host. The packages it offers must still carry the trusted signature.
constexpr char kAutomationUpdateHostVariable[] = "ORVELLINE_AUTOMATION_UPDATE_HOST";

// How the main loop ended: the exit code, and whether the page asked for a fresh start.
struct Ending {
  int code = 0;
  bool restart = false;
};

// Everything that lives from the opened database to the end of the main loop. Members are
// declared so that the queue (whose jobs use the dispatcher and the database) goes first.
class DesktopApp {
 public:
  DesktopApp(AppContext context, LaunchOptions options, fs::path data_dir, fs::path cache_dir,
             SqliteConnection connection, Capability capability)
      : context_(std::move(context)),
        options_(options),
        automation_update_host_(automation_update_host()),
        data_dir_(std::move(data_dir)),
        cache_dir_(std::move(cache_dir)),
        db_(std::move(connection)),
        platform_(std::make_unique<DesktopPlatform>(PlatformSetup{
            std::move(capability), desktop_base_folders(data_dir_, cache_dir_), context_,
            ProcessControl{[this](int code) { end(code, false); }, [this] { end(0, true); }},
            automation_pdf(), automation_update_host_.value_or(build::kUpdateHostUrl)})),
        queue_(std::make_unique<CommandQueue>()),
        backup_queue_(std::make_unique<CommandQueue>()),
        bridge_(
            std::make_unique<CommandBridge>(dispatcher_, *queue_, *backup_queue_,
                                            [platform = platform_.get()](std::string_view command) {
                                              return platform->admit(command);
                                            })) {
    register_core_commands(dispatcher_,
                           HostEnvironment{&db_, data_dir_, cache_dir_, &platform_->file_scope()});
    platform_->register_commands(dispatcher_, *bridge_);
  }

  ~DesktopApp() {
    // Answers still on their way to the main loop are dropped with it. The page's statements
    // stop at once, so the workers finish what they run within moments; one that still does
    // not (a backup's key derivation, a file system that hangs) is not waited for.
    db_.stop_page_statements();
    bridge_.reset();
    if (!queue_->drain(kClosingWait) || !backup_queue_->drain(kClosingWait)) {
      std::cerr << "A command was still running when the window closed; ending without it.\n";
      std::_Exit(ending_.code);
    }
    queue_.reset();
    backup_queue_.reset();
  }

  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Opens the main window, or under automation waits for the session to ask for windows.
  // `instance` (when this process holds the data folder) brings the window forward on a second
  // launch.
  void start(std::unique_ptr<SingleInstance> instance) {
    instance_ = std::move(instance);
    if (instance_) instance_->on_second_launch([this] { bring_to_front(); });
    web_context_ = create_web_context();
    if (options_.automation) {
      webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
      g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                       this);
      return;
    }
    open_window(create_page_view(web_context_.get(), *bridge_, false));
  }

  void bring_to_front() const {
    if (!windows_.empty()) gtk_window_present(windows_.front());
  }

  const Ending& ending() const { return ending_; }

 private:
  std::optional<std::string> automation_update_host() const {
    const char* address = g_getenv(kAutomationUpdateHostVariable);
    if (!options_.automation || address == nullptr) return std::nullopt;
    auto origin = loopback_update_host(address);
    if (!origin) {
      std::cerr << kAutomationUpdateHostVariable << " is not http://127.0.0.1:<port>; ignored\n";
    }
    return origin;
  }

  // The page may reach the local update host as it reaches the real one.
  std::string content_security_policy() const {
    if (!automation_update_host_) return context_.content_security_policy;
    return with_sources(context_.content_security_policy, "connect-src",
                        {*automation_update_host_});
  }

  std::optional<fs::path> automation_pdf() const {
    const char* file = g_getenv(kAutomationPrintVariable);
    if (!options_.automation || file == nullptr || file[0] != '/') return std::nullopt;
    return fs::path(file);
  }

  // Ends the main loop as closing the last window does.
  void end(int code, bool restart) {
    ending_ = {code, restart};
    gtk_main_quit();
  }

  GObjectPtr<WebKitWebContext> create_web_context() const {
    // The web view's own storage (local storage, IndexedDB) sits beside the database.
    GObjectPtr<WebKitWebsiteDataManager> storage(webkit_website_data_manager_new(
        "base-data-directory", (data_dir_ / "webview").c_str(), "base-cache-directory",
        (cache_dir_ / "webview").c_str(), nullptr));
    GObjectPtr<WebKitWebContext> web_context(
        webkit_web_context_new_with_website_data_manager(storage.get()));
    webkit_web_context_set_sandbox_enabled(web_context.get(), TRUE);
    webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const WebAssetTable& page = embedded_page();
    const std::vector<std::string> hashes(page.script_hashes.begin(), page.script_hashes.end());
    register_page_scheme(web_context.get(), page,
                         with_script_hashes(content_security_policy(), hashes));
    platform_->prepare_context(web_context.get());
    return web_context;
  }

  GtkWindow* open_window(WebKitWebView* view) {
    platform_->prepare_view(view);
    GtkWindow* window = create_page_window(context_.window, view);
    windows_.push_back(window);
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), this);
    gtk_widget_show_all(GTK_WIDGET(window));
    return window;
  }

  // Closing the last window ends the program.
  static void on_window_destroyed(GtkWidget* window, gpointer self) {
    auto& windows = static_cast<DesktopApp*>(self)->windows_;
    windows.erase(std::remove(windows.begin(), windows.end(), GTK_WINDOW(window)), windows.end());
    if (windows.empty()) gtk_main_quit();
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self) {
    const auto& context = static_cast<DesktopApp*>(self)->context_;
    ApplicationInfoPtr info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), context.product_name.c_str());
    unsigned major = 0;
    unsigned minor = 0;
    unsigned micro = 0;
    if (std::sscanf(context.version.c_str(), "%u.%u.%u", &major, &minor, &micro) == 3) {
      webkit_application_info_set_version(info.get(), major, minor, micro);
    }
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_automation_view), self);
  }

  static WebKitWebView* on_create_automation_view(WebKitAutomationSession*, gpointer self) {
    auto* app = static_cast<DesktopApp*>(self);
    WebKitWebView* view = create_page_view(app->web_context_.get(), *app->bridge_, true);
    app->open_window(view);
    return view;
  }

  AppContext context_;
  LaunchOptions options_;
  std::optional<std::string> automation_update_host_;
  fs::path data_dir_;
  fs::path cache_dir_;
  DbState db_;
  Dispatcher dispatcher_;
  std::unique_ptr<DesktopPlatform> platform_;
  std::unique_ptr<CommandQueue> queue_;
  std::unique_ptr<CommandQueue> backup_queue_;
  std::unique_ptr<CommandBridge> bridge_;
  std::unique_ptr<SingleInstance> instance_;
  GObjectPtr<WebKitWebContext> web_context_;
  std::vector<GtkWindow*> windows_;
  Ending ending_;
};

// Starts the program again in place of this process, with the arguments it was started with.
void start_again(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv("/proc/self/exe", argv.data());
  std::cerr << "Failed to restart the program: " << std::strerror(errno) << "\n";
}

}  // namespace

int run_desktop_app(int argc, char** argv) {
  const LaunchOptions options = read_launch_options(argc, argv);
  const std::vector<std::string> arguments(argv, argv + argc);
  g_set_prgname("orvelline");

  ContextOutcome outcome = create_context_on_context_thread();
  if (outcome.thread_failure) {
    std::cerr << *outcome.thread_failure << "\n";
    return kStartupFailed;
  }
  if (!outcome.context) {
    std::cerr << "The generated context failed during its creation: " << outcome.context.error()
              << "\n";
    return kContextFailed;
  }
  AppContext context = std::move(outcome.context.value());
  g_set_application_name(context.product_name.c_str());

  StartupReporter reporter;
  const bool has_display = gtk_init_check(&argc, &argv) != FALSE;
  if (has_display && !options.automation) reporter.allow_dialog();

  auto data_dir = app_data_dir();
  if (!data_dir) return reporter.fail("Failed to get app_data_dir: " + data_dir.error());
  // Temporary files fall back to the data folder when the cache folder cannot be resolved.
  auto cache_dir = app_cache_dir();
  const fs::path temporary_dir = cache_dir ? *cache_dir : *data_dir;

  // One program per data folder, held by a lock on a file inside it for the whole run: a second
  // program reaching the same folder by any path leaves the database alone.
  if (auto made = ensure_private_folder(*data_dir); !made) {
    return reporter.fail(
        "Failed to setup app: error encountered during setup hook: Failed to "
        "create app_data_dir at " +
        data_dir->string() + ": " + made.error());
  }
  auto folder_lock = DataFolderLock::take(*data_dir);
  if (!folder_lock) return reporter.fail("Failed to claim the data folder: " + folder_lock.error());
  if (!folder_lock->has_value()) {
    if (SingleInstance::hand_over_to_running(*data_dir)) {
      std::cout << context.product_name << " is already running for " << data_dir->string()
                << "; its window was brought to the front.\n";
      return 0;
    }
    return reporter.fail(context.product_name + " is already running for " + data_dir->string() +
                         " (the data folder is locked by another program); close it before "
                         "starting again. The database was not opened.");
  }
  // Copies of packages an earlier run handed to the system's installer have been read by now.
  clear_installer_copies(installer_copies_folder(*data_dir));
  std::unique_ptr<SingleInstance> instance;
  auto claimed = SingleInstance::claim(*data_dir);
  if (claimed) {
    instance = std::move(claimed.value());
  } else {
    std::cerr << claimed.error() << "; a second launch will not find this one\n";
  }

  // The database opens before any window shows: a file that cannot be opened ends start-up
  // here, not with a window whose page cannot work.
  auto connection = init_database(*data_dir);
  if (!connection) {
    return reporter.fail("Failed to setup app: error encountered during setup hook: " +
                         connection.error());
  }
  if (!has_display) {
    return reporter.fail(
        "Failed to open the window: no display could be opened (is DISPLAY or WAYLAND_DISPLAY "
        "set?)");
  }

  auto capability = builtin_capability();
  if (!capability)
    return reporter.fail("Failed to read the window's capability: " + capability.error());

  Ending ending;
  {
    DesktopApp app(std::move(context), options, *data_dir, temporary_dir,
                   std::move(connection.value()), std::move(capability.value()));
    app.start(std::move(instance));
    gtk_main();
    ending = app.ending();
  }
  // The database and the data folder's claim are let go by now: the new run can take them.
  folder_lock->reset();
  if (ending.restart) start_again(arguments);
  return ending.code;
}

}  // namespace orvelline::shell
