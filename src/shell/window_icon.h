// The program's 128 x 128 window icon, compiled in, and keeping it on a window.
#pragma once

#include <gtk/gtk.h>

namespace orvelline::shell {

// Sets the icon now and again whenever the window moves or gains or loses the focus (some window
// managers drop it then). The image is decoded afresh each time; a failure leaves the window
// with the icon it had.
void keep_window_icon(GtkWindow* window);

// Sets the icon once; false when the image cannot be decoded.
bool set_window_icon(GtkWindow* window);

}  // namespace orvelline::shell
