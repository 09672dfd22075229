// The field key: 32 bytes under which the host seals envelopes, with the earlier keys that a
// restore replaced (data sealed under them, such as a restore's safety copy, must still open).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/secret_bytes.h"

namespace orvelline {

inline constexpr std::size_t kFieldKeySize = 32;

struct FieldKeys {
  SecretBytes current;
  std::vector<SecretBytes> previous;  // never holds `current`, no key twice
};

// Where a lookup found the current key.
enum class KeyStorageKind { kKeyring, kFileFallback };
std::string_view key_storage_text(KeyStorageKind kind);

// The key's text: standard padded Base64, 44 characters.
std::string field_key_text(const SecretBytes& key);
// The key of a text that is the canonical Base64 of exactly 32 bytes, else nullopt.
std::optional<SecretBytes> field_key_from_text(std::string_view text);

// Earlier keys as stored: one key text a line. Lines that hold no key are skipped.
std::string key_list_text(const std::vector<SecretBytes>& keys);
std::vector<SecretBytes> keys_from_list_text(std::string_view text);

// `keys` without `current` and without repeats, in their first order.
std::vector<SecretBytes> distinct_previous(const SecretBytes& current,
                                           std::vector<SecretBytes> keys);

}  // namespace orvelline
