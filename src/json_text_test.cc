#include "json_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "utf8.h"

namespace orvelline {
namespace {

using nlohmann::json;

// What the page has always read: the repaired text, dumped by the values' own writer.
std::string dumped_string(std::string_view bytes) { return json(sanitize_utf8(bytes)).dump(); }

std::string written_string(std::string_view bytes) {
  std::string out;
  append_json_string(out, bytes);
  return out;
}

std::string written_number(double value) {
  std::string out;
  append_json_number(out, value);
  return out;
}

TEST(JsonTextTest, StringsReadAsTheirDump) {
  const std::string cases[] = {
      "",
      "plain",
      "Façade ₹ \xF0\x9F\x92\x8E",
      "quote \" back \\ slash / end",
      std::string("\0\x01\x08\x09\x0A\x0B\x0C\x0D\x1F\x20\x7F", 11),
      "\xFF",
      "a\xC3",             // cut at the end
      "\xE2\x82x",         // cut in the middle
      "\xED\xA0\x80",      // a surrogate
      "\xC0\xAF",          // overlong
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\x80\x80 \xBF",     // lone continuations
      "\xF0\x9F\x92",      // a four-byte sequence cut short
  };
  for (const auto& bytes : cases) EXPECT_EQ(written_string(bytes), dumped_string(bytes)) << bytes;

  // Strings of plain text with the bytes that matter most here and there, from a fixed seed;
  // long enough that runs of plain text are passed over a word at a time.
  const unsigned char special[] = {0x00, 0x09, 0x1F, '"',  '\\', 0x7F, 0x80, 0xBF, 0xC2,
                                   0xC3, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF};
  std::mt19937 random(25);
  for (int n = 0; n < 20'000; ++n) {
    std::string bytes(random() % 40, '\0');
    for (char& byte : bytes) {
      byte = random() % 4 == 0 ? static_cast<char>(special[random() % sizeof special])
                               : static_cast<char>(' ' + random() % 95);
    }
    ASSERT_EQ(written_string(bytes), dumped_string(bytes)) << ::testing::PrintToString(bytes);
  }
}

TEST(JsonTextTest, NumbersReadAsTheirDump) {
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -5.0,
                          0.1,
                          2.25,
                          1.0 / 3,
                          100.0,
                          1e21,
                          1e-7,
                          6123.45,
                          9007199254740993.0,
                          1e308,
                          -1e308,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (double value : cases) EXPECT_EQ(written_number(value), json(value).dump()) << value;

  std::mt19937_64 random(25);
  for (int n = 0; n < 20'000; ++n) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    ASSERT_EQ(written_number(value), json(value).dump()) << bits;
  }

  for (std::int64_t value :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{103000},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    std::string out;
    append_json_number(out, value);
    EXPECT_EQ(out, json(value).dump());
  }
}

}  // namespace
}  // namespace orvelline
