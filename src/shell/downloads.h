// Where the page's downloads land: every blob or data download (CSV, XLSX, ZIP and JSON exports)
// goes into the Downloads folder under the name the page suggested, made safe and unique, never
// replacing a file. The page hears of each one through a window event:
//
//   window.addEventListener("orvelline-download", (event) => event.detail)
//   detail: {status: "finished", path, fileName} or {status: "failed", fileName, error}
#pragma once

#include <webkit2/webkit2.h>

#include "base_folders.h"

namespace orvelline::shell {

inline constexpr char kDownloadEventName[] = "orvelline-download";

// `folders` must outlive the context.
void land_downloads_in_downloads_folder(WebKitWebContext* context, const BaseFolders& folders);

}  // namespace orvelline::shell
