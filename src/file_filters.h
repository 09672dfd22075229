// The file-type filters of the open and save dialogs ({name, extensions}): their match patterns and
// the name a save ends with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvelline {

// A glob that matches the extension in any case: "pdf" -> "*.[pP][dD][fF]"; "*" -> "*".
std::string extension_glob(std::string_view extension);

// `name` as saved under a filter: unchanged when the filter takes any file ("*"), has no
// extension, or the name already ends in one of them (in any case); otherwise with the first
// extension appended ("Invoice" -> "Invoice.pdf", "report.txt" under CSV -> "report.txt.csv").
std::string name_with_filter_extension(const std::string& name,
                                       const std::vector<std::string>& extensions);

}  // namespace orvelline
