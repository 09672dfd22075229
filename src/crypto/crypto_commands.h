// The field-encryption commands: encrypt_field, decrypt_field and get_key_storage_status.
#pragma once

#include <string>
#include <string_view>

#include "crypto/field_key_cache.h"
#include "dispatcher.h"
#include "host_commands.h"

namespace orvelline {

// The key stores and the cache that the field-key commands and the backups use.
struct FieldKeyAccess {
  FieldKeyLocation location;
  FieldKeyCache* cache = nullptr;

  // The program's: the credential store entry, the key file in `data_dir`, the process cache.
  static FieldKeyAccess for_program(const std::filesystem::path& data_dir);
};

Result<std::string> encrypt_field(const FieldKeyAccess& access, std::string_view plain);
// Opens under the current key, then under each earlier key; a text without the envelope prefix
// is answered unchanged without touching the key.
Result<std::string> decrypt_field(const FieldKeyAccess& access, std::string_view text);
Result<std::string> get_key_storage_status(const FieldKeyAccess& access);

void register_crypto_commands(Dispatcher& dispatcher, const FieldKeyAccess& access);
void register_crypto_commands(Dispatcher& dispatcher, const HostEnvironment& environment);

}  // namespace orvelline
