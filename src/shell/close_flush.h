// Closing a window whose page may still hold typed work (a bill not yet saved): the page is
// asked to save it first, and the window goes once the page has answered or a short limit has
// passed, whichever comes first, so a page that hangs never keeps the window open.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

namespace orvelline::shell {

inline constexpr std::chrono::milliseconds kPageFlushLimit{2000};

// Makes every close of `window` (its close button, the page's own close) wait for the page in
// `view` to finish its pending saves, at most `limit`.
void flush_page_before_close(GtkWindow* window, WebKitWebView* view,
                             std::chrono::milliseconds limit = kPageFlushLimit);

// Closes `window` as its close button does: through the page's flush when it has one.
void request_window_close(GtkWindow* window);

}  // namespace orvelline::shell
