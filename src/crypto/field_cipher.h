// Sealing single fields as "v1:" envelopes: "v1:" + Base64(nonce 12 | AES-256-GCM ciphertext |
// tag 16), no associated data. The page writes the same form, so envelopes of both open alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/secret_bytes.h"
#include "result.h"

namespace orvelline {

inline constexpr std::string_view kEnvelopePrefix = "v1:";
// Nonce and tag around an empty plain text.
inline constexpr std::size_t kMinEnvelopePayload = 28;

// True for a text that begins with the envelope prefix; any other text is plain.
bool is_envelope(std::string_view text);

// The envelope of `plain` under `key` (32 bytes) with a fresh random nonce.
Result<std::string> encrypt_value(const SecretBytes& key, std::string_view plain);

// The envelope of `plain` under `key` with the given 12-byte nonce. Only for known-answer checks:
// a nonce must never be used twice under one key.
Result<std::string> seal_with_nonce(const SecretBytes& key, const std::uint8_t* nonce,
                                    std::string_view plain);

// The plain text of an envelope; a text that is not an envelope is answered unchanged.
Result<std::string> decrypt_value(const SecretBytes& key, std::string_view text);

// The phrase that opens the error of an envelope sealed under another key (or altered).
inline constexpr std::string_view kIntegrityFailure =
    "Decryption failed (integrity check failed): ";

}  // namespace orvelline
