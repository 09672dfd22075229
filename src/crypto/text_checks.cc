/*
 * Decides whether texts are Base64, UTF-8 or blank, and words the reason for a refusal. Base64 is
 * decoded first by `base64_decode`; only after a refusal does `base64_fault` go over the text
 * again to find the cause. The UTF-8 and blank checks walk the text one code point at a time and
 * stop at the first that fails.
 */
#include "crypto/text_checks.h"

#include "base64.h"
#include "utf8.h"

namespace orvelline {
namespace {

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Why a text that `base64_decode` refused is not canonical padded Base64.
std::string base64_fault(std::string_view text) {
  if (text.size() % 4 != 0) {
    return "invalid length " + std::to_string(text.size()) + ", not a multiple of 4";
  }
  const std::size_t padding_at = text.find('=');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // A '=' may stand only in the last two places, with nothing but '=' after it. In "Zg==Zg=="
      // the one at 2 fails, as 2 + 2 < 8; in "Zg=g" it fails because 'g' follows.
      const bool in_tail =
          i + 2 >= text.size() && text.find_first_not_of('=', i) == std::string::npos;
      if (!in_tail) return "invalid padding at offset " + std::to_string(i);
    } else if (!in_alphabet(c)) {
      return "invalid character at offset " + std::to_string(i);
    }
  }
  // What remains once length, padding and alphabet have passed, so this holds only for refused
  // texts. In "Zh==" the 'h' is 33, binary 100001, and its low four bits fall outside the single
  // byte but aren't zero.
  return "non-zero trailing bits before the padding at offset " +
         std::to_string(padding_at == std::string::npos ? text.size() : padding_at);
}

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_base64_explained(std::string_view text) {
  auto decoded = base64_decode(text);
  if (!decoded) return Error{base64_fault(text)};
  return std::move(*decoded);
}

std::optional<std::string> utf8_fault(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Step step = utf8_step(bytes, i);
    // Tested before the length, so a text cut off inside a character is told apart from a wrong
    // byte.
    if (step.truncated) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
    if (step.length == 0) {
      return "invalid utf-8 sequence of " + std::to_string(step.bad_run) + " bytes from index " +
             std::to_string(i);
    }
    i += step.length;
  }
  return std::nullopt;
}

bool is_blank_text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // The loop has no step of its own and relies on this call to move `i` past the code point.
    auto cp = decode_code_point(text, i);
    if (!cp || !is_white_space(*cp)) return false;
  }
  return true;
}

}  // namespace orvelline
