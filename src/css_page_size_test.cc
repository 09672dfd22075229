/*
 * Runs parse_css_page_size over two tables, one of values that must give a sheet and one of values
 * that must give nullopt.
 */
#include "css_page_size.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

TEST(CssPageSizeTest, ReadsNamedPapersRollsAndLengths) {
  struct Case {
    const char* value;
    double width;
    double height;
    const char* paper;
    bool landscape;
  };
  // "landscape" alone expects a turned A4, and "80mm" alone a square. Length pairs expect an empty
  // paper name even when they match a known paper, as 8.5in 11in does.
  const Case cases[] = {
      {"A4 portrait", 210, 297, "iso_a4", false},
      {"A4", 210, 297, "iso_a4", false},
      {"portrait A4", 210, 297, "iso_a4", false},
      {"a5", 148, 210, "iso_a5", false},
      {"A5 landscape", 210, 148, "iso_a5", true},
      {"Letter portrait", 215.9, 279.4, "na_letter", false},
      {"landscape", 297, 210, "iso_a4", true},
      {"80mm 297mm", 80, 297, "", false},
      {"58mm 200mm", 58, 200, "", false},
      {"8cm 29.7cm", 80, 297, "", false},
      {"80mm", 80, 80, "", false},
      {"8.5in 11in", 215.9, 279.4, "", false},
      {"  302.36px   1122.52px ", 80, 297, "", false},
  };
  for (const auto& c : cases) {
    const auto size = parse_css_page_size(c.value);
    ASSERT_TRUE(size.has_value()) << c.value;
    // The tolerance is for converted units: 302.36px comes to about 79.9994 mm, not exactly 80.
    EXPECT_NEAR(size->width_mm, c.width, 0.01) << c.value;
    EXPECT_NEAR(size->height_mm, c.height, 0.01) << c.value;
    EXPECT_EQ(size->paper_name, c.paper) << c.value;
    EXPECT_EQ(size->landscape, c.landscape) << c.value;
  }
}

TEST(CssPageSizeTest, LeavesThePaperAloneForAutoAndInvalidValues) {
  // Among the reasons for refusal: two papers, two orientations, a paper mixed with a length,
  // three words, no unit, an unknown unit and a paper that is not in the table.
  for (const char* value :
       {"", "auto", "A4 A5", "portrait landscape", "A4 80mm", "80mm 297mm landscape", "0mm 297mm",
        "-80mm 297mm", "80 297", "80vw 297mm", "A6", "80mm auto"}) {
    EXPECT_FALSE(parse_css_page_size(value).has_value()) << value;
  }
}

}  // namespace
}  // namespace orvelline
