/*
 * Compares globs and saved names with fixed strings, without a dialog or the disk.
 */
#include "file_filters.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

TEST(FileFiltersTest, MatchesExtensionsInAnyCase) {
  EXPECT_EQ(extension_glob("pdf"), "*.[pP][dD][fF]");
  EXPECT_EQ(extension_glob("ovbackup"), "*.[oO][vV][bB][aA][cC][kK][uU][pP]");
  // A digit has no case, so it stays outside brackets.
  EXPECT_EQ(extension_glob("7z"), "*.7[zZ]");
  EXPECT_EQ(extension_glob("*"), "*");
}

TEST(FileFiltersTest, ASaveEndsInTheChosenFiltersExtension) {
  using List = std::vector<std::string>;
  struct Case {
    const char* name;
    List extensions;
    const char* saved;
  };
  // The jpeg case matches the last entry of its list, while "bill" matches none and takes the
  // first. "*" and the empty list are the two filters that leave every name alone.
  const Case cases[] = {
      {"INV_2025-26_0007_Walk-in_Client", {"pdf"}, "INV_2025-26_0007_Walk-in_Client.pdf"},
      {"INV-7.pdf", {"pdf"}, "INV-7.pdf"},
      {"INV-7.PDF", {"pdf"}, "INV-7.PDF"},
      {"report.txt", {"csv"}, "report.txt.csv"},
      {"bill.jpeg", {"png", "jpg", "jpeg"}, "bill.jpeg"},
      {"bill", {"png", "jpg", "jpeg"}, "bill.png"},
      {".ovtemplate", {"ovtemplate"}, ".ovtemplate.ovtemplate"},
      {"anything.bin", {"*"}, "anything.bin"},
      {"noext", {}, "noext"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_with_filter_extension(c.name, c.extensions), c.saved) << c.name;
}

}  // namespace
}  // namespace orvelline
