#include "json_text.h"

#include <array>
#include <charconv>
#include <cmath>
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

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
  out += '"';
  std::size_t plain_from = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!needs_attention(byte)) {
      ++i;
      continue;
    }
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
