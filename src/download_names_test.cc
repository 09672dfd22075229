/*
 * Checks the cleaning of suggested names against a table and the numbering of copies against real
 * files in a temporary folder.
 */
#include "download_names.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

TEST(DownloadNamesTest, KeepsTheSuggestedNameAsOneSafeFileName) {
  // "../../.bashrc" loses its folders first and its leading dot after that. The lone byte e9 is
  // not valid UTF-8 and becomes U+FFFD, written here as ef bf bd.
  const std::pair<std::string, std::string> cases[] = {
      {"sales-2026-03.csv", "sales-2026-03.csv"},
      {"Accountant Pack 2026.zip", "Accountant Pack 2026.zip"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\shop\\report.xlsx", "report.xlsx"},
      {"tab\there\nnewline.csv", "tab_here_newline.csv"},
      {"..", "download"},
      {"  ", "download"},
      {"", "download"},
      {"caf\xe9.json", "caf\xef\xbf\xbd.json"},
      {"dossier Ärger.json", "dossier Ärger.json"},
  };
  for (const auto& [suggested, safe] : cases)
    EXPECT_EQ(safe_download_name(suggested), safe) << suggested;

  // Long names are cut on a character boundary and keep their extension.
  std::string long_name;
  // With two bytes for each letter the name has 405 bytes. The extension takes 5 of the 255, which
  // leaves 250 for the stem, or 125 whole letters.
  for (int i = 0; i < 200; ++i) long_name += "é";
  const std::string cut = safe_download_name(long_name + ".xlsx");
  EXPECT_LE(cut.size(), 255U);
  EXPECT_TRUE(cut.ends_with("é.xlsx")) << cut;
}

TEST(DownloadNamesTest, NeverReplacesAFileAlreadyThere) {
  testing::TempDir dir;
  EXPECT_EQ(unique_download_path(dir.path(), "report.csv"), dir.path() / "report.csv");
  std::ofstream(dir.path() / "report.csv") << "1";
  std::ofstream(dir.path() / "report (1).csv") << "2";
  // The link points nowhere, yet its name must be skipped, so the next free number is 3.
  fs::create_symlink("/nowhere", dir.path() / "report (2).csv");
  EXPECT_EQ(unique_download_path(dir.path(), "report.csv"), dir.path() / "report (3).csv");
  // Without an extension the number goes at the very end of the name.
  std::ofstream(dir.path() / "README") << "3";
  EXPECT_EQ(unique_download_path(dir.path(), "README"), dir.path() / "README (1)");
}

}  // namespace
}  // namespace orvelline
