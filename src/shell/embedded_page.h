// The built page, packed into the executable when the program is built.
#pragma once

#include "web_assets.h"

namespace orvelline::shell {

// The table over the page's files; defined by the source the build generates from dist/.
const WebAssetTable& embedded_page();

}  // namespace orvelline::shell
