// Reading UTF-8 one sequence at a time, as the value mapping and the cipher checks both need.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvelline {

// One UTF-8 sequence at `bytes[i]`: its length when well formed; otherwise how many bytes form
// the bad run (the lead byte and the valid continuations after it), and whether the text ends
// inside the sequence.
struct Utf8Step {
  std::size_t length = 0;
  std::size_t bad_run = 0;
  bool truncated = false;
};

Utf8Step utf8_step(std::string_view bytes, std::size_t i);

// The code point at `text[i]`, advancing `i` past it; nullopt when the sequence is not valid.
std::optional<char32_t> decode_code_point(std::string_view text, std::size_t& i);

// Replaces each bad run (a maximal prefix of a valid sequence, or a lone bad byte) with U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

}  // namespace orvelline
