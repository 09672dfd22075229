/*
 * Pins the exact wording and offsets of the refusal reasons, and the border between blank and
 * non-blank text. The first two tests run tables of input and expected reason; the blank test runs
 * one list for each answer.
 */
#include "crypto/text_checks.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

TEST(TextChecksTest, Base64RefusalsSayWhy) {
  // The fifth text has 8 characters, so it passes the length test and the line break at 4 is what
  // gets reported. "Zm-_" uses the URL-safe alphabet, which is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"Zg", "invalid length 2, not a multiple of 4"},
      {"Zg==Zg==", "invalid padding at offset 2"},
      {"=Zg=", "invalid padding at offset 0"},
      {"Zm-_", "invalid character at offset 2"},
      {"Zm9v\n   ", "invalid character at offset 4"},
      {"Zh==", "non-zero trailing bits before the padding at offset 2"},
  };
  for (const auto& [text, reason] : cases) {
    auto decoded = decode_base64_explained(text);
    // Stops the test here on a wrong success, since `error()` below needs a refusal.
    ASSERT_FALSE(decoded.ok()) << text;
    EXPECT_EQ(decoded.error(), reason) << text;
  }
  auto good = decode_base64_explained("Zm9vYg==");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(std::string(good->begin(), good->end()), "foob");
}

TEST(TextChecksTest, Utf8Faults) {
  // The same two bytes e2 82 are "incomplete" at the end of the text but "invalid" when 'z'
  // follows. For the surrogate the run is 1 byte, because a0 can't follow ed.
  const std::pair<std::string, const char*> cases[] = {
      {"plain ₹ 🙂", nullptr},
      {std::string("a\xff"), "invalid utf-8 sequence of 1 bytes from index 1"},
      {std::string("ab\xe2\x82"), "incomplete utf-8 byte sequence from index 2"},
      {std::string("\xe2\x82z"), "invalid utf-8 sequence of 2 bytes from index 0"},
      {std::string("\xed\xa0\x80"), "invalid utf-8 sequence of 1 bytes from index 0"},  // surrogate
      {std::string("\xc0\xaf"), "invalid utf-8 sequence of 1 bytes from index 0"},      // overlong
  };
  for (const auto& [bytes, reason] : cases) {
    auto fault = utf8_fault(bytes);
    // A null reason marks a text that must pass.
    if (reason == nullptr) {
      EXPECT_FALSE(fault.has_value()) << *fault;
    } else {
      ASSERT_TRUE(fault.has_value()) << reason;
      EXPECT_EQ(*fault, reason);
    }
  }
}

TEST(TextChecksTest, BlankMeansUnicodeWhiteSpaceOnly) {
  for (const char* blank : {"", " ", " \t\r\n", "\u00a0", "\u3000 \u2003", "\u2028"}) {
    EXPECT_TRUE(is_blank_text(blank)) << blank;
  }
  // U+200B, the zero width space, is invisible but doesn't count as white space in Unicode. " pass
  // " fails at its first letter, after a leading blank has passed.
  for (const char* text : {"a", " pass ", "\u200b", "\xff"}) {
    EXPECT_FALSE(is_blank_text(text)) << text;
  }
}

}  // namespace
}  // namespace orvelline
