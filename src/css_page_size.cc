/*
 * Turns the text of a CSS size value into a sheet in millimetres. The value is folded to lower
 * case and split at white space into one or two words, and the first word picks the route. If it
 * is a length, the value is a length pair or a square; if not, the words must be a paper name, an
 * orientation or one of each. Whatever fits neither route gives nullopt.
 */
#include "css_page_size.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

namespace orvelline {
namespace {

struct NamedPaper {
  std::string_view css_name;
  std::string_view paper_name;
  double width_mm;
  double height_mm;
};

// Sizes are upright, width first, because landscape is made by swapping them. The order matters
// too: named_size takes the second entry by index as its default, so a4 must stay there.
constexpr std::array<NamedPaper, 8> kPapers{{
    {"a3", "iso_a3", 297, 420},
    {"a4", "iso_a4", 210, 297},
    {"a5", "iso_a5", 148, 210},
    {"b4", "iso_b4", 250, 353},
    {"b5", "iso_b5", 176, 250},
    {"letter", "na_letter", 215.9, 279.4},
    {"legal", "na_legal", 215.9, 355.6},
    {"ledger", "na_ledger", 279.4, 431.8},
}};

struct Unit {
  std::string_view name;
  double mm;
};

// Each factor turns one unit into millimetres: 302.36px is 302.36 * 25.4 / 96, about 80 mm. Names
// are in lower case to match the folded words.
constexpr std::array<Unit, 7> kUnits{{
    {"mm", 1.0},
    {"cm", 10.0},
    {"q", 0.25},
    {"in", 25.4},
    {"pt", 25.4 / 72},
    {"pc", 25.4 / 6},
    {"px", 25.4 / 96},
}};

std::vector<std::string> lower_words(std::string_view value) {
  std::string text(value);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// A positive CSS length in millimetres.
std::optional<double> length_mm(const std::string& word) {
  double number = 0;
  const char* end = word.data() + word.size();
  const auto [rest, error] = std::from_chars(word.data(), end, number);
  // Written as !(number > 0) so that NaN, which from_chars can read, is refused along with zero
  // and negative numbers.
  if (error != std::errc() || rest == word.data() || !(number > 0)) return std::nullopt;
  // The unit is all that follows the number, so "80" leaves an empty unit, which matches no entry
  // and is refused.
  const std::string_view unit(rest, static_cast<std::size_t>(end - rest));
  for (const auto& known : kUnits) {
    if (known.name == unit) return number * known.mm;
  }
  return std::nullopt;
}

std::optional<PageSize> named_size(const std::vector<std::string>& words) {
  const NamedPaper* paper = nullptr;
  std::optional<bool> landscape;
  for (const auto& word : words) {
    if (word == "portrait" || word == "landscape") {
      // A second orientation is refused even when it repeats the first.
      if (landscape) return std::nullopt;
      landscape = word == "landscape";
      continue;
    }
    const auto found = std::find_if(kPapers.begin(), kPapers.end(),
                                    [&](const NamedPaper& p) { return p.css_name == word; });
    if (found == kPapers.end() || paper != nullptr) return std::nullopt;
    paper = &*found;
  }
  // An orientation alone turns the usual paper.
  if (paper == nullptr) paper = &kPapers[1];
  const bool turned = landscape.value_or(false);
  return PageSize{turned ? paper->height_mm : paper->width_mm,
                  turned ? paper->width_mm : paper->height_mm, std::string(paper->paper_name),
                  turned};
}

}  // namespace

std::optional<PageSize> parse_css_page_size(std::string_view value) {
  const std::vector<std::string> words = lower_words(value);
  if (words.empty() || words.size() > 2 || words == std::vector<std::string>{"auto"}) {
    return std::nullopt;
  }
  // Once the first word is a length, the second must be one too: "80mm auto" ends here and never
  // reaches named_size.
  if (const auto width = length_mm(words.front())) {
    // One length makes a square sheet; two give width and height.
    const auto height = words.size() == 2 ? length_mm(words.back()) : width;
    if (!height) return std::nullopt;
    return PageSize{*width, *height, "", false};
  }
  return named_size(words);
}

}  // namespace orvelline
