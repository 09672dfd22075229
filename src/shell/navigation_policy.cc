#include "shell/navigation_policy.h"

#include <gtk/gtk.h>

#include <iostream>
#include <string_view>

#include "app_address.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

// A link clicked with the primary button while Ctrl or Shift is held asks for a new window;
// with Alt or Meta held it asks for something else (a download, the system's own gesture).
bool asks_for_new_window(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return false;
  }
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  const guint button = webkit_navigation_action_get_mouse_button(action);
  return button == 1 && (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0 &&
         (modifiers & (GDK_MOD1_MASK | GDK_META_MASK)) == 0;
}

// Frames the page makes for itself (printing, sandboxed previews) start as these.
bool is_empty_document(std::string_view address) {
  return address == "about:blank" || address == "about:srcdoc";
}

void hand_to_system(const char* address) {
  if (!opens_in_system_handler(address)) return;
  g_app_info_launch_default_for_uri_async(
      address, nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        GError* raw = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &raw)) {
          GErrorPtr error(raw);
          std::cerr << "Failed to open a link with the system's handler: " << error->message
                    << "\n";
        }
      },
      nullptr);
}

bool is_data_link(WebKitNavigationAction* action, std::string_view address) {
  return address.starts_with("data:") && webkit_navigation_action_get_navigation_type(action) ==
                                             WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
}

const char* address_of(WebKitNavigationAction* action) {
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own handling
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* address = address_of(action);
  const bool new_window =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || asks_for_new_window(action);
  if (new_window) {
    // Only what the user asked for: a script opening windows on its own opens nothing.
    if (webkit_navigation_action_is_user_gesture(action)) hand_to_system(address);
    webkit_policy_decision_ignore(decision);
  } else if (is_app_address(address) || is_empty_document(address)) {
    webkit_policy_decision_use(decision);
  } else if (is_data_link(action, address)) {
    // An export the page offers as a data: link lands in the Downloads folder, never in the view.
    webkit_policy_decision_download(decision);
  } else {
    // Any other address (a plain link out, a file dropped on the window) would replace the page.
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

}  // namespace

void keep_navigation_inside_app(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace orvelline::shell
