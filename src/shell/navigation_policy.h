// Keeps a web view on the page: the main frame never leaves "orvelline://app", and links the
// user opens in a new window go to the system's handler when they are web, mail or phone links.
#pragma once

#include <webkit2/webkit2.h>

namespace orvelline::shell {

void keep_navigation_inside_app(WebKitWebView* view);

}  // namespace orvelline::shell
