// The fallback key file ".field-key" in the data folder (the key text and nothing else, owner-only
// access) and ".field-key-previous" beside it (earlier keys, one key text a line).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "crypto/field_key.h"
#include "result.h"

namespace orvelline {

inline constexpr char kKeyFileName[] = ".field-key";
inline constexpr char kPreviousKeysFileName[] = ".field-key-previous";

struct KeyFileRead {
  enum class Outcome {
    kMissing,
    kFound,        // `key` holds the key
    kWrongLength,  // Base64 of another length than 32 bytes
    kNotBase64,    // `reason` says why
    kUnreadable,   // `reason` holds the system's text
  };
  Outcome outcome = Outcome::kMissing;
  SecretBytes key;
  std::string reason;
};

// Reads ".field-key"; blanks and line breaks around the text are ignored.
KeyFileRead read_key_file(const std::filesystem::path& data_dir);

// Writes the key text as the whole ".field-key", atomically, mode 0600.
Status write_key_file(const std::filesystem::path& data_dir, const SecretBytes& key);

// Renames a ".field-key" that holds no usable key to ".field-key.rejected-<seconds>" so that it
// is kept for inspection and never overwritten.
Status set_key_file_aside(const std::filesystem::path& data_dir);

// Earlier keys from ".field-key-previous"; a missing or unreadable file gives none.
std::vector<SecretBytes> read_previous_keys_file(const std::filesystem::path& data_dir);
Status write_previous_keys_file(const std::filesystem::path& data_dir,
                                const std::vector<SecretBytes>& keys);

}  // namespace orvelline
