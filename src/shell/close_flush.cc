/*
 * Holds back a window's close while an asynchronous script lets the page save, then destroys the
 * window on the script's completion or on a timer, whichever is first. A close starts in
 * `on_delete_event` or `request_window_close`, and both lead to `start_flush`. The window, the
 * timer and the script call each own a `SharedState` copy, so a late callback still finds valid
 * state after the window has gone.
 */
#include "shell/close_flush.h"

#include <memory>

#include "shell/glib_handles.h"

namespace orvelline::shell {
namespace {

constexpr char kStateKey[] = "orvelline-close-flush";

// The page's own hook; a page without one (still starting, or a failed start) answers at once.
constexpr char kFlushScript[] =
    "const flush = window.__orvellineFlushBeforeClose;"
    "if (typeof flush === 'function') await flush();"
    "return null;";

struct CloseState {
  // Set to null once the window is destroyed, which tells late callbacks that there is nothing
  // left to close.
  GtkWindow* window;
  WebKitWebView* view;
  std::chrono::milliseconds limit;
  // Never reset, so repeated close requests share one script call and one timer.
  bool flushing = false;
  bool done = false;
  guint timer = 0;
};

using SharedState = std::shared_ptr<CloseState>;

SharedState* state_of(GtkWindow* window) {
  return static_cast<SharedState*>(g_object_get_data(G_OBJECT(window), kStateKey));
}

// Both endings come here and the first wins. `done` and `timer` are settled before the destroy
// call because that call runs `on_destroy`, which would otherwise remove the timer a second time.
void finish(const SharedState& state) {
  if (state->done || state->window == nullptr) return;
  state->done = true;
  if (state->timer != 0) g_source_remove(state->timer);
  state->timer = 0;
  gtk_widget_destroy(GTK_WIDGET(state->window));
}

void on_flushed(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the copy allocated in `start_flush`, freeing it on return.
  std::unique_ptr<SharedState> state(static_cast<SharedState*>(data));
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw));
  GErrorPtr error(raw);
  // A script error is only logged; the window still closes.
  if (error) g_warning("The page could not save its work before closing: %s", error->message);
  finish(*state);
}

gboolean on_limit(gpointer data) {
  const auto& state = *static_cast<SharedState*>(data);
  // Cleared first so that `finish` does not remove the source now running; the return value
  // removes it.
  state->timer = 0;
  g_warning("The page did not finish saving within the close limit; closing anyway.");
  finish(state);
  return G_SOURCE_REMOVE;
}

void start_flush(const SharedState& state) {
  if (state->flushing || state->done) return;
  state->flushing = true;
  // The destroy callback frees this copy whether the timer fires or is removed early.
  state->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(state->limit.count()),
                                    on_limit, new SharedState(state),
                                    [](gpointer data) { delete static_cast<SharedState*>(data); });
  // The length -1 marks the script as null-terminated. `on_flushed` runs after the awaited page
  // hook settles, not when the script starts.
  webkit_web_view_call_async_javascript_function(state->view, kFlushScript, -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_flushed,
                                                 new SharedState(state));
}

gboolean on_delete_event(GtkWidget* widget, GdkEvent*, gpointer) {
  SharedState* state = state_of(GTK_WINDOW(widget));
  if (state == nullptr || (*state)->done) return FALSE;
  start_flush(*state);
  // TRUE stops GTK's default handler from destroying the window, also for a second click during
  // the flush.
  return TRUE;
}

// Covers a window destroyed by another route during a flush: the timer stops, and `on_flushed`
// later finds a null window.
void on_destroy(GtkWidget* widget, gpointer) {
  SharedState* state = state_of(GTK_WINDOW(widget));
  if (state == nullptr) return;
  (*state)->window = nullptr;
  if ((*state)->timer != 0) g_source_remove((*state)->timer);
  (*state)->timer = 0;
}

}  // namespace

void flush_page_before_close(GtkWindow* window, WebKitWebView* view,
                             std::chrono::milliseconds limit) {
  auto* state = new SharedState(std::make_shared<CloseState>(CloseState{window, view, limit}));
  g_object_set_data_full(G_OBJECT(window), kStateKey, state,
                         [](gpointer data) { delete static_cast<SharedState*>(data); });
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
}

// Returns before the window has gone when a flush is set up; without one, the window is destroyed
// at once.
void request_window_close(GtkWindow* window) {
  SharedState* state = state_of(window);
  if (state == nullptr) {
    gtk_widget_destroy(GTK_WIDGET(window));
    return;
  }
  start_flush(*state);
}

}  // namespace orvelline::shell
