/*
 * Checks UTF-8 one sequence at a time: one function judges the bytes at an index, and the decoder
 * and the sanitizer both step by its answer, so they agree on what is valid. The index must lie
 * inside the text, as the first byte is read unchecked.
 */
#include "utf8.h"

namespace orvelline {

Utf8Step utf8_step(std::string_view bytes, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) return {1, 0, false};
  std::size_t needed = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    needed = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    needed = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    needed = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0, 1, false};
  }
  for (std::size_t k = 1; k < needed; ++k) {
    if (i + k >= bytes.size()) return {0, k, true};
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    // The byte that fails is left out of the run: E2 82 41 gives a run of 2, and 41 is then read
    // afresh.
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return {0, k, false};
  }
  return {needed, 0, false};
}

std::optional<char32_t> decode_code_point(std::string_view text, std::size_t& i) {
  const Utf8Step step = utf8_step(text, i);
  if (step.length == 0) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(text[i]);
  const std::size_t n = step.length;
  char32_t cp = n == 1 ? b0 : n == 2 ? b0 & 0x1F : n == 3 ? b0 & 0x0F : b0 & 0x07;
  // For E2 82 B9: 2, then 2 * 64 + 2 = 130, then 130 * 64 + 57 = 8377, which is U+20B9.
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
  i += n;
  return cp;
}

std::string sanitize_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Step step = utf8_step(bytes, i);
    if (step.length == 0) {
      out += "\xEF\xBF\xBD";
      i += step.bad_run;
    } else {
      out.append(bytes.substr(i, step.length));
      i += step.length;
    }
  }
  return out;
}

}  // namespace orvelline
