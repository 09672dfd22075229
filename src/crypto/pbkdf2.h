// PBKDF2 with HMAC-SHA-256 (RFC 8018): the backup key from the pass phrase.
#pragma once

#include <cstdint>
#include <string_view>

#include "crypto/secret_bytes.h"

namespace orvelline {

// `length` bytes derived from the password's bytes exactly as given (not trimmed or normalised).
SecretBytes pbkdf2_hmac_sha256(std::string_view password, const std::uint8_t* salt,
                               std::size_t salt_size, std::uint32_t iterations, std::size_t length);

}  // namespace orvelline
