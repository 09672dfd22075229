/*
 * Embeds a PNG in the program's read-only data and decodes it into a pixbuf each time the icon is
 * set on a window. keep_window_icon sets it once, then connects signal handlers that set it again
 * through set_window_icon. The last position seen is stored on the widget itself, so each window
 * is tracked separately.
 */
#include "shell/window_icon.h"

#include <cstddef>

#include "shell/glib_handles.h"

// The two labels enclose the included bytes, so their difference is the image's length. The
// popsection restores the section the compiler was writing to.
__asm__(
    ".pushsection .rodata.orvelline_icon, \"a\", @progbits\n"
    ".globl orvelline_window_icon_png\n"
    ".hidden orvelline_window_icon_png\n"
    "orvelline_window_icon_png:\n"
    ".incbin \"" ORVELLINE_WINDOW_ICON_PNG
    "\"\n"
    ".globl orvelline_window_icon_png_end\n"
    ".hidden orvelline_window_icon_png_end\n"
    "orvelline_window_icon_png_end:\n"
    ".popsection\n");

extern "C" const unsigned char orvelline_window_icon_png[];
extern "C" const unsigned char orvelline_window_icon_png_end[];

namespace orvelline::shell {
namespace {

constexpr char kLastPositionKey[] = "orvelline-icon-position";

GObjectPtr<GdkPixbuf> decode_icon() {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  const auto size = static_cast<gsize>(orvelline_window_icon_png_end - orvelline_window_icon_png);
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), orvelline_window_icon_png, size, nullptr) != FALSE;
  // Closed even after a failed write, because a loader must be closed before its last reference
  // goes.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
  if (!written || !closed) return nullptr;
  // The loader owns this pixbuf and is released on return, so the result needs a reference of its
  // own.
  return ref_object(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

// A configure event also comes with every resize; only a change of position counts as a move.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer) {
  // Packs x into the high half and y into the low half: x = 1, y = 2 gives 4294967298. The
  // unsigned cast keeps a negative y from spreading its sign over x.
  const gint64 position = (static_cast<gint64>(event->x) << 32) | static_cast<guint32>(event->y);
  auto* last = static_cast<gint64*>(g_object_get_data(G_OBJECT(widget), kLastPositionKey));
  if (last == nullptr || *last != position) {
    if (last == nullptr) {
      last = g_new(gint64, 1);
      g_object_set_data_full(G_OBJECT(widget), kLastPositionKey, last, g_free);
    }
    *last = position;
    set_window_icon(GTK_WINDOW(widget));
  }
  // FALSE lets the event go on to other handlers.
  return FALSE;
}

gboolean on_focus_change(GtkWidget* widget, GdkEventFocus*, gpointer) {
  set_window_icon(GTK_WINDOW(widget));
  return FALSE;
}

}  // namespace

bool set_window_icon(GtkWindow* window) {
  const auto icon = decode_icon();
  if (!icon) return false;
  gtk_window_set_icon(window, icon.get());
  return true;
}

void keep_window_icon(GtkWindow* window) {
  set_window_icon(window);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), nullptr);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_change), nullptr);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_change), nullptr);
}

}  // namespace orvelline::shell
