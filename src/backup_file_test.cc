/*
 * Checks the in-memory sealing and opening against each other, along with the file layout, the
 * exact use of the pass phrase and the smallest size. Nothing here goes through a file descriptor.
 */
#include "backup_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvelline {
namespace {

// Three different texts, so a test can tell which check refused the file.
constexpr BackupReaderTexts kTexts{"too small", "bad signature", "wrong passphrase"};

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(BackupFileTest, LayoutAndRoundTrip) {
  const auto image = bytes_of("SQLite format 3\0 and the rest of the pages");
  auto file = seal_backup(image.data(), image.size(), "pass phrase");
  ASSERT_TRUE(file.ok()) << file.error();
  // 33 header bytes plus the 16-byte tag; written as a number so that a changed constant makes the
  // test fail.
  ASSERT_EQ(file->size(), 49 + image.size());
  EXPECT_EQ(std::memcmp(file->data(), "OVBK1", 5), 0);
  auto opened = open_backup(file->data(), file->size(), "pass phrase", kTexts);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened->view(),
            std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));

  // Salt and nonce are new each time, and with them everything after the signature.
  auto again = seal_backup(image.data(), image.size(), "pass phrase");
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(again->size(), file->size());
  EXPECT_EQ(std::memcmp(again->data(), file->data(), 5), 0);
  // Bytes 5 to 20 are the salt and 21 to 32 the nonce; a chance match of either is negligible.
  EXPECT_NE(std::memcmp(again->data() + 5, file->data() + 5, 16), 0);
  EXPECT_NE(std::memcmp(again->data() + 21, file->data() + 21, 12), 0);
}

TEST(BackupFileTest, PassphraseIsTakenExactlyAsTyped) {
  const auto image = bytes_of("image");
  auto file = seal_backup(image.data(), image.size(), " blanks around ");
  ASSERT_TRUE(file.ok());
  // Only the outer blanks differ, yet the derived key is another one and the tag check fails.
  auto trimmed = open_backup(file->data(), file->size(), "blanks around", kTexts);
  ASSERT_FALSE(trimmed.ok());
  EXPECT_EQ(trimmed.error(), "wrong passphrase");
  EXPECT_TRUE(open_backup(file->data(), file->size(), " blanks around ", kTexts).ok());
}

TEST(BackupFileTest, SmallestFileHoldsAnEmptyImage) {
  auto file = seal_backup(nullptr, 0, "p");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file->size(), kMinBackupSize);
  auto opened = open_backup(file->data(), file->size(), "p", kTexts);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(opened->empty());
  // One byte less, 48, is refused for its size before any key is derived.
  auto shorter = open_backup(file->data(), file->size() - 1, "p", kTexts);
  ASSERT_FALSE(shorter.ok());
  EXPECT_EQ(shorter.error(), "too small");
}

}  // namespace
}  // namespace orvelline
