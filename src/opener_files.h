// Which files the page may have the system open ("plugin:opener|open_path"): folders and the
// documents the program itself makes or shows (PDF, pictures, CSV, text, spreadsheets, ZIP, JSON).
// Everything else, programs, scripts, desktop entries and packages above all, is refused: opening
// them would run them, and the package installer is reached only through launch_installer and its
// digest check.
#pragma once

#include <string_view>

namespace orvelline {

// `content_type` as the desktop names it ("application/pdf", "inode/directory", ...).
bool opens_as_document(std::string_view content_type);

}  // namespace orvelline
