/*
 * Turns a filter's extensions into a glob and into the name a save ends with. Both functions work
 * on text alone, and both take "*" to mean any file.
 */
#include "file_filters.h"

#include <algorithm>
#include <cctype>

namespace orvelline {
namespace {

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string extension_glob(std::string_view extension) {
  if (extension == "*") return "*";
  std::string glob = "*.";
  for (const char c : extension) {
    // The cast matters: isalpha and the case functions are undefined for a negative char, such as
    // a byte of UTF-8 text.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte) != 0) {
      glob += '[';
      glob += static_cast<char>(std::tolower(byte));
      glob += static_cast<char>(std::toupper(byte));
      glob += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      // Brackets make a wildcard character match only itself: "a*" gives "*.[aA][*]".
      glob += '[';
      glob += c;
      glob += ']';
    } else {
      glob += c;
    }
  }
  return glob;
}

std::string name_with_filter_extension(const std::string& name,
                                       const std::vector<std::string>& extensions) {
  if (extensions.empty() ||
      std::find(extensions.begin(), extensions.end(), "*") != extensions.end()) {
    return name;
  }
  const std::size_t dot = name.rfind('.');
  // A dot at position 0 starts a hidden name, not an extension, so ".ovtemplate" still gets one
  // appended.
  if (dot != std::string::npos && dot > 0) {
    const std::string_view current = std::string_view(name).substr(dot + 1);
    const bool listed =
        std::any_of(extensions.begin(), extensions.end(),
                    [&](const std::string& e) { return same_text_ignoring_case(e, current); });
    if (listed) return name;
  }
  return name + "." + extensions.front();
}

}  // namespace orvelline
