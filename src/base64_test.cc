/*
 * Pins the encoder's text for each length of the last group, and the decoder's refusal of text the
 * encoder would not produce.
 */
#include "base64.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

// The inputs leave zero, one or two bytes after the last full group, one for each ending of the
// encoder; "foobar" also takes its loop round twice.
TEST(Base64Test, EncodesWithPadding) {
  EXPECT_EQ(base64_encode(""), "");
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("foo"), "Zm9v");
  EXPECT_EQ(base64_encode("foobar"), "Zm9vYmFy");
}

TEST(Base64Test, DecodesOnlyCanonicalText) {
  struct Case {
    std::string text;
    // nullopt means the text must be refused, which is not the same as decoding to no bytes.
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", std::string()},         {"Zg==", std::string("f")},
      {"Zm8=", std::string("fo")}, {"Zm9vYmFy", std::string("foobar")},
      {"Zg", std::nullopt},                                 // missing padding
      {"Zh==", std::nullopt},                               // non-zero trailing bits
      {"Zm9=", std::nullopt},                               // non-zero trailing bits
      {"Zg==Zg==", std::nullopt},                           // padding in the middle
      {"Zm9v\n", std::nullopt},                             // whitespace
      {"Zm 9v", std::nullopt},     {"Zm-_", std::nullopt},  // URL alphabet
      {"=Zg=", std::nullopt},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode(c.text);
    if (!c.bytes) {
      EXPECT_FALSE(decoded.has_value()) << c.text;
    } else {
      // ASSERT, because the next line dereferences the result.
      ASSERT_TRUE(decoded.has_value()) << c.text;
      EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvelline
