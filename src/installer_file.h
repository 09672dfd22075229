// The one kind of file launch_installer hands to the system: the program's own package
// ("orvelline_<version>_amd64.deb", as the package build names it), lying directly in the
// Downloads folder as a regular file, whose SHA-256 digest is the one the page verified after the
// download. The digest is computed afresh each time, just before the hand-off.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace orvelline {

bool is_installer_file_name(std::string_view name);

// Lower-case hexadecimal SHA-256 of the file's bytes.
Result<std::string> sha256_file_hex(const std::filesystem::path& path);

// The installer's canonical path when every condition holds; otherwise why not.
Result<std::filesystem::path> verify_installer(const std::filesystem::path& path,
                                               const std::filesystem::path& downloads,
                                               std::string_view expected_sha256);

}  // namespace orvelline
