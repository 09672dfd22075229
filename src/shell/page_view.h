// The program's web views and windows: every view, the main window's and those an automation
// session asks for, is built the same way (context, scheme, bridge, navigation policy, settings).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app_context.h"
#include "shell/command_bridge.h"

namespace orvelline::shell {

#if ORVELLINE_DEVELOPER_TOOLS
inline constexpr bool kDeveloperTools = true;
#else
inline constexpr bool kDeveloperTools = false;
#endif

// A new web view on `context` (which serves the page's scheme) with the bridge answering it.
// The view is a floating widget, owned by the container it is added to.
WebKitWebView* create_page_view(WebKitWebContext* context, CommandBridge& bridge,
                                bool controlled_by_automation);

// A window around `view` with the configured title, size and minimum size and the program's
// icon, loading the page. Closing it, by its close button or the view's "close" request, lets the
// page save its pending work first.
GtkWindow* create_page_window(const WindowConfig& config, WebKitWebView* view);

}  // namespace orvelline::shell
