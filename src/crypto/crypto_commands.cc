/*
 * Implements the field-encryption commands and registers them to run on the worker thread. A call
 * passes from the dispatcher through a lambda that extracts the text argument, then to a body that
 * fetches the keys from the cache and seals or opens the text. Errors from each stage are passed
 * on with their text unchanged.
 */
#include "crypto/crypto_commands.h"

#include "command_args.h"
#include "crypto/field_cipher.h"

namespace orvelline {
namespace {

using TextBody = Result<std::string> (*)(const FieldKeyAccess&, std::string_view);

// The lambda copies `access`, but the cache inside is a plain pointer, as are `name` and `key`;
// what they point to must outlive the registered command.
Command text_command(const char* name, const char* key, TextBody body,
                     const FieldKeyAccess& access) {
  return {CommandThread::kWorker,
          [name, key, body, access](const nlohmann::json& args) -> Result<nlohmann::json> {
            auto text = CommandArgs(name, args).text(key);
            if (!text) return Error{text.error()};
            auto answer = body(access, *text);
            if (!answer) return Error{answer.error()};
            return nlohmann::json(std::move(*answer));
          }};
}

}  // namespace

FieldKeyAccess FieldKeyAccess::for_program(const std::filesystem::path& data_dir) {
  return {FieldKeyLocation::for_program(data_dir), &process_field_key_cache()};
}

Result<std::string> encrypt_field(const FieldKeyAccess& access, std::string_view plain) {
  auto keys = access.cache->get_or_create(access.location);
  if (!keys) return Error{keys.error()};
  return encrypt_value(keys->keys->current, plain);
}

Result<std::string> decrypt_field(const FieldKeyAccess& access, std::string_view text) {
  if (!is_envelope(text)) return std::string(text);
  auto keys = access.cache->get_or_create(access.location);
  if (!keys) return Error{keys.error()};
  auto opened = decrypt_value(keys->keys->current, text);
  // Only an integrity failure can mean a different key. Other errors, such as bad Base64 or a
  // short payload, would recur under every key, so they are answered at once.
  if (opened || !opened.error().starts_with(kIntegrityFailure)) return opened;
  // Sealed before a restore replaced the key: one of the earlier keys opens it.
  for (const auto& earlier : keys->keys->previous) {
    if (auto again = decrypt_value(earlier, text)) return again;
  }
  // When no earlier key fits either, the answer is the error from the current key; those from the
  // earlier keys are dropped.
  return opened;
}

// Fetches the keys to learn where they are kept, so asking for the status can itself create a key
// on first use.
Result<std::string> get_key_storage_status(const FieldKeyAccess& access) {
  auto keys = access.cache->get_or_create(access.location);
  if (!keys) return Error{keys.error()};
  return std::string(key_storage_text(keys->kind));
}

void register_crypto_commands(Dispatcher& dispatcher, const FieldKeyAccess& access) {
  dispatcher.add("encrypt_field", text_command("encrypt_field", "plain", &encrypt_field, access));
  dispatcher.add("decrypt_field",
                 text_command("decrypt_field", "cipherText", &decrypt_field, access));
  dispatcher.add(
      "get_key_storage_status",
      {CommandThread::kWorker, [access](const nlohmann::json&) -> Result<nlohmann::json> {
         auto kind = get_key_storage_status(access);
         if (!kind) return Error{kind.error()};
         return nlohmann::json(*kind);
       }});
}

void register_crypto_commands(Dispatcher& dispatcher, const HostEnvironment& environment) {
  register_crypto_commands(dispatcher, FieldKeyAccess::for_program(environment.data_dir));
}

}  // namespace orvelline
