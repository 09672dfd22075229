/*
 * Checks the content type filter in both directions with one table of types and expected answers.
 */
#include "opener_files.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

TEST(OpenerFilesTest, OpensFoldersAndDocumentsButNeverPrograms) {
  // SVG and HTML stand among the refused types because they can carry scripts, although one is a
  // picture and the other is text. The empty type covers a file whose type is not known.
  const std::pair<const char*, bool> cases[] = {
      {"inode/directory", true},
      {"application/pdf", true},
      {"image/png", true},
      {"image/jpeg", true},
      {"text/csv", true},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
      {"application/zip", true},
      {"image/svg+xml", false},
      {"application/x-executable", false},
      {"application/x-sharedlib", false},
      {"application/x-shellscript", false},
      {"text/x-python", false},
      {"application/x-desktop", false},
      {"application/vnd.debian.binary-package", false},
      {"application/x-java-archive", false},
      {"application/x-ms-dos-executable", false},
      {"text/html", false},
      {"application/octet-stream", false},
      {"", false},
  };
  // Prints the type on failure, as the two booleans alone would not tell which row failed.
  for (const auto& [type, opens] : cases) EXPECT_EQ(opens_as_document(type), opens) << type;
}

}  // namespace
}  // namespace orvelline
