// Where a download lands: the name the page suggested, made safe to use as one file name in the
// Downloads folder, and made unique there ("report.csv", "report (1).csv", ...), so no download
// ever replaces a file the user already has.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvelline {

// The last component of `suggested` with control characters replaced, leading dots and blanks
// dropped, invalid UTF-8 mended and the whole held to 255 bytes (the extension kept); "download"
// when nothing is left.
std::string safe_download_name(std::string_view suggested);

// `folder / name`, or the first of "stem (1).ext", "stem (2).ext", ... that does not exist.
std::filesystem::path unique_download_path(const std::filesystem::path& folder,
                                           const std::string& name);

}  // namespace orvelline
