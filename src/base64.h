// Standard Base64 (RFC 4648 alphabet, "=" padding) as the page and the stored keys use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelline {

std::string base64_encode(const std::uint8_t* data, std::size_t size);
std::string base64_encode(std::string_view bytes);

// Strict decoding: canonical padding, no whitespace, no characters outside the alphabet,
// unused trailing bits zero. Anything else answers nullopt.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace orvelline
