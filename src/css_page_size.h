// The printed page's size as the page's stylesheet gives it in "@page { size: ... }": WebKit lays
// the printout on the paper of the print setup and ignores that rule, so the host reads the rule
// and sets up the paper itself (A4, A5, Letter, 58 mm and 80 mm rolls, ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelline {

struct PageSize {
  double width_mm = 0;
  double height_mm = 0;
  // The paper's standard name ("iso_a4", "na_letter", ...) when it is one; empty for a length pair.
  std::string paper_name;
  // A named paper turned on its side; width and height above already say so.
  bool landscape = false;
};

// The size of a CSS `size` value ("A4 portrait", "letter", "80mm 297mm", "landscape"); nullopt for
// "auto", an empty or an invalid value, which leave the paper as the print setup has it. Width
// and height are those of the sheet as it prints (a landscape A4 is 297 x 210).
std::optional<PageSize> parse_css_page_size(std::string_view value);

}  // namespace orvelline
