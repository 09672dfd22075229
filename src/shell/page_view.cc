/*
 * Builds a web view and the window around it in two steps, so that a view can also be made without
 * a window. The view is created with its context and content manager, then gets its settings,
 * navigation policy and bridge. The window step adds the view, connects both ways of closing to
 * the same path and starts loading the page last, when all handlers are in place.
 */
#include "shell/page_view.h"

#include "app_address.h"
#include "shell/close_flush.h"
#include "shell/navigation_policy.h"
#include "shell/window_icon.h"

namespace orvelline::shell {
namespace {

void apply_settings(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, kDeveloperTools);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, kDeveloperTools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
}

// The page suppresses the menu itself; WebKit's own (Reload, Back, Inspect) stays off as well
// unless the build allows developer tools.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  // TRUE tells WebKit the signal is handled, which keeps its menu from opening; FALSE lets it
  // open.
  return kDeveloperTools ? FALSE : TRUE;
}

void on_close_request(WebKitWebView*, gpointer window) { request_window_close(GTK_WINDOW(window)); }

}  // namespace

WebKitWebView* create_page_view(WebKitWebContext* context, CommandBridge& bridge,
                                bool controlled_by_automation) {
  auto manager = bridge.new_content_manager();
  // These three properties can be set only during construction, so the content manager has to
  // exist before the view and cannot be swapped afterwards.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager.get(),
      "is-controlled-by-automation", controlled_by_automation ? TRUE : FALSE, nullptr));
  apply_settings(view);
  keep_navigation_inside_app(view);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  bridge.serve(view);
  return view;
}

GtkWindow* create_page_window(const WindowConfig& config, WebKitWebView* view) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  keep_window_icon(window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Connecting through the window object drops the handler when the window is finalized, so a late
  // "close" from the view cannot reach a dead window.
  g_signal_connect_object(view, "close", G_CALLBACK(on_close_request), window, G_CONNECT_DEFAULT);
  flush_page_before_close(window, view);
  webkit_web_view_load_uri(view, kAppStartAddress);
  return window;
}

}  // namespace orvelline::shell
