// The "orvelline" URI scheme: the web view loads every file of the page from the table packed
// into the program, at the origin "orvelline://app".
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "web_assets.h"

namespace orvelline::shell {

// Registers the scheme on `context` as secure and CORS-enabled and serves `page` under it. Every
// HTML document goes out with `content_security_policy` (already carrying the script hashes).
// `page` must outlive the context.
void register_page_scheme(WebKitWebContext* context, const WebAssetTable& page,
                          std::string content_security_policy);

}  // namespace orvelline::shell
