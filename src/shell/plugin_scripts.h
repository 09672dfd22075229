// The start-up scripts of the dialog and opener plugins, run in every document of the page after
// the bridge script and before the page's own scripts.
//
// Dialog: alert(text) shows a native message box and returns at once; confirm(text) returns a
// Promise that settles true only when the user chose OK (false on Cancel, Escape, a closed box or
// a failed request), so only code that awaits it sees the answer.
//
// Opener: a primary-button click, not cancelled by the page, without Meta or Alt, on a link whose
// target is "_blank" or with Ctrl or Shift held, is sent to the system's handler when the address
// is http, https, mailto or tel; its default action is cancelled. Everything else is left to the
// web view.
#pragma once

#include <webkit2/webkit2.h>

namespace orvelline::shell {

const char* dialog_plugin_script();
const char* opener_plugin_script();

// Adds both scripts, dialog first, to a view's content manager.
void add_plugin_scripts(WebKitUserContentManager* manager);

}  // namespace orvelline::shell
