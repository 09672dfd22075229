#include "json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "utf8.h"

namespace orvelline {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The escapes JSON requires: the quote, the backslash and the control characters.
void append_escape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += "\\u00";
      out += "0123456789abcdef"[byte >> 4];
      out += "0123456789abcdef"[byte & 15];
  }
}

bool needs_attention(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
}

// Whether any of the eight bytes of `word` needs attention, without looking at each: a long text
// is mostly plain ASCII and is passed over eight bytes at a time. (The tests for "a byte below n"
// and "a zero byte" are the classic bit tricks; a borrow reaches a high bit only from a byte that
// matched, so the answer is exact.)
bool any_needs_attention(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t control = (word - kOnes * 0x20) & ~word;
  const std::uint64_t quote_bits = word ^ (kOnes * '"');
  const std::uint64_t quote = (quote_bits - kOnes) & ~quote_bits;
  const std::uint64_t backslash_bits = word ^ (kOnes * '\\');
  const std::uint64_t backslash = (backslash_bits - kOnes) & ~backslash_bits;
  return ((control | quote | backslash | word) & kHighBits) != 0;
}

// The index of the first byte from `i` on that needs attention, or the end of `bytes`.
std::size_t next_needing_attention(std::string_view bytes, std::size_t i) {
  while (i + 8 <= bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (any_needs_attention(word)) break;
    i += 8;
  }
  while (i < bytes.size() && !needs_attention(static_cast<unsigned char>(bytes[i]))) ++i;
  return i;
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
  out += '"';
  std::size_t plain_from = 0;
  std::size_t i = 0;
  while ((i = next_needing_attention(bytes, i)) < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out.append(bytes.substr(plain_from, i - plain_from));
    if (byte < 0x80) {
      append_escape(out, byte);
      ++i;
    } else if (const Utf8Step step = utf8_step(bytes, i); step.length == 0) {
      out += kReplacementCharacter;
      i += step.bad_run;
    } else {
      out.append(bytes.substr(i, step.length));
      i += step.length;
    }
    plain_from = i;
  }
  out.append(bytes.substr(plain_from));
  out += '"';
}

void append_json_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The values' own writer (Grisu2 with its ".0" and exponent forms), so the text stays what the
  // page has always read.
  std::array<char, 64> buffer{};
  const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void append_json_number(std::string& out, std::int64_t value) {
  std::array<char, 24> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
}

}  // namespace orvelline
