// Where the field key lives: first the desktop's credential store, else the fallback key file.
//
// A key that a run without a credential store created in the file is adopted into the store on
// a later run (the file is kept), so the two never hold different keys for new data. If they do
// differ all the same (a file written by an earlier version), the store's key seals and the
// file's key still opens what it sealed.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "crypto/field_key.h"
#include "crypto/secret_service.h"
#include "result.h"

namespace orvelline {

inline constexpr char kKeyringService[] = "com.orvelline.pos";
inline constexpr char kKeyringAccount[] = "field-key";

struct FieldKeyLocation {
  std::filesystem::path data_dir;       // folder of the fallback key file
  std::optional<KeyringEntry> keyring;  // none: the credential store is not asked at all
  std::chrono::milliseconds keyring_timeout{5000};

  // The program's own: service "com.orvelline.pos", account "field-key".
  static FieldKeyLocation for_program(const std::filesystem::path& data_dir);
};

// The entry that holds the earlier keys beside `entry`.
KeyringEntry previous_keys_entry(const KeyringEntry& entry);

struct StoredFieldKeys {
  FieldKeys keys;
  KeyStorageKind kind = KeyStorageKind::kFileFallback;
};

// The stored keys, creating and storing a current key when none is stored. The error texts are
// those the field-key commands answer ("Failed to read fallback key file: ...", ...).
Result<StoredFieldKeys> load_or_create_field_keys(const FieldKeyLocation& location);

// The stored keys, or nullopt when no key is stored; creates nothing.
Result<std::optional<StoredFieldKeys>> load_field_keys(const FieldKeyLocation& location);

// Makes `incoming.current` the current key (a restored backup's), keeping every key stored so
// far and `incoming.previous` as earlier keys. Writes every store that holds a key.
Result<StoredFieldKeys> adopt_field_keys(const FieldKeyLocation& location, FieldKeys incoming);

}  // namespace orvelline
