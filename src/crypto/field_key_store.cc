#include "crypto/field_key_store.h"

#include <utility>

#include "crypto/key_file.h"
#include "crypto/openssl_support.h"
#include "crypto/private_file.h"

namespace orvelline {
namespace {

constexpr char kKeyLabel[] = "Orvelline field encryption key";
constexpr char kPreviousKeysLabel[] = "Orvelline earlier field encryption keys";

// What both stores hold right now.
struct StoresSnapshot {
  bool keyring_answered = false;  // found or missing: the store may be written
  std::optional<SecretBytes> keyring_key;
  std::vector<SecretBytes> keyring_previous;
  KeyFileRead file;
  bool folder_known = false;
  std::vector<SecretBytes> file_previous;
};

class KeyStores {
 public:
  explicit KeyStores(const FieldKeyLocation& location) : location_(location) {
    if (location.keyring) client_.emplace(location.keyring_timeout);
  }

  StoresSnapshot snapshot() const {
    StoresSnapshot snap;
    if (client_) {
      SecretRead read = client_->read(*location_.keyring);
      snap.keyring_answered = read.outcome != SecretRead::Outcome::kUnavailable;
      if (read.outcome == SecretRead::Outcome::kFound) {
        // A secret that is no key (not Base64, or not 32 bytes) may be replaced.
        snap.keyring_key = field_key_from_text(read.secret);
      }
      if (snap.keyring_answered) {
        SecretRead previous = client_->read(previous_keys_entry(*location_.keyring));
        if (previous.outcome == SecretRead::Outcome::kFound) {
          snap.keyring_previous = keys_from_list_text(previous.secret);
        }
      }
    }
    snap.folder_known = !location_.data_dir.empty();
    if (snap.folder_known) {
      snap.file = read_key_file(location_.data_dir);
      snap.file_previous = read_previous_keys_file(location_.data_dir);
    }
    return snap;
  }

  Status write_keyring(const FieldKeys& keys) const {
    if (!client_) return Error{"no credential store"};
    if (!keys.previous.empty()) {
      std::string list = key_list_text(keys.previous);
      WipeOnExit wipe(list);
      auto stored =
          client_->write(previous_keys_entry(*location_.keyring), kPreviousKeysLabel, list);
      if (!stored) return stored;
    }
    std::string text = field_key_text(keys.current);
    WipeOnExit wipe(text);
    return client_->write(*location_.keyring, kKeyLabel, text);
  }

  // Writes the key file (and the earlier keys beside it), setting aside a file that holds no key.
  Status write_file(const FieldKeys& keys, const KeyFileRead& existing) const {
    if (location_.data_dir.empty()) {
      return Error{"Failed to resolve app_data_dir: the data folder is not known"};
    }
    std::error_code ec;
    std::filesystem::create_directories(location_.data_dir, ec);
    if (ec) return Error{"Failed to create app_data_dir: " + ec.message()};
    const bool holds_no_key = existing.outcome == KeyFileRead::Outcome::kWrongLength ||
                              existing.outcome == KeyFileRead::Outcome::kNotBase64;
    if (holds_no_key) {
      if (auto aside = set_key_file_aside(location_.data_dir); !aside) {
        return Error{"Failed to write fallback key file: " + aside.error()};
      }
    }
    // Earlier keys first: a crash between the two writes leaves every key on disk.
    if (!keys.previous.empty()) {
      if (auto written = write_previous_keys_file(location_.data_dir, keys.previous); !written) {
        return Error{"Failed to write fallback key file: " + written.error()};
      }
    }
    if (auto written = write_key_file(location_.data_dir, keys.current); !written) {
      return Error{"Failed to write fallback key file: " + written.error()};
    }
    return ok_status();
  }

 private:
  const FieldKeyLocation& location_;
  std::optional<SecretServiceClient> client_;
};

Result<SecretBytes> new_field_key() {
  SecretBytes key(kFieldKeySize);
  if (auto drawn = fill_random(key.data(), key.size()); !drawn) return Error{drawn.error()};
  return key;
}

std::vector<SecretBytes> joined(std::vector<SecretBytes> a, std::vector<SecretBytes> b) {
  for (auto& key : b) a.push_back(std::move(key));
  return a;
}

// The error a file that could not give a key answers, for runs that must rely on the file.
std::optional<Error> file_error(const StoresSnapshot& snap) {
  if (!snap.folder_known)
    return Error{"Failed to resolve app_data_dir: the data folder is not known"};
  switch (snap.file.outcome) {
    case KeyFileRead::Outcome::kUnreadable:
      return Error{"Failed to read fallback key file: " + snap.file.reason};
    case KeyFileRead::Outcome::kNotBase64:
      return Error{"Invalid base64 in fallback key file: " + snap.file.reason};
    default:
      return std::nullopt;
  }
}

enum class Creation { kAllowed, kNone };

Result<std::optional<StoredFieldKeys>> resolve(const FieldKeyLocation& location,
                                               Creation creation) {
  KeyStores stores(location);
  StoresSnapshot snap = stores.snapshot();
  const bool file_has_key = snap.file.outcome == KeyFileRead::Outcome::kFound;

  if (snap.keyring_key) {
    StoredFieldKeys found{{std::move(*snap.keyring_key), {}}, KeyStorageKind::kKeyring};
    std::vector<SecretBytes> previous =
        joined(std::move(snap.keyring_previous), std::move(snap.file_previous));
    if (file_has_key) previous.push_back(std::move(snap.file.key));
    found.keys.previous = distinct_previous(found.keys.current, std::move(previous));
    return std::optional<StoredFieldKeys>(std::move(found));
  }

  if (file_has_key) {
    StoredFieldKeys found{{std::move(snap.file.key), {}}, KeyStorageKind::kFileFallback};
    found.keys.previous =
        distinct_previous(found.keys.current,
                          joined(std::move(snap.file_previous), std::move(snap.keyring_previous)));
    // Adopt the file's key into a store that answered; the file stays as it is.
    if (snap.keyring_answered && stores.write_keyring(found.keys)) {
      found.kind = KeyStorageKind::kKeyring;
    }
    return std::optional<StoredFieldKeys>(std::move(found));
  }

  // A file that may hold the real key but cannot be read must not lead to a second key.
  if (snap.file.outcome == KeyFileRead::Outcome::kUnreadable) return *file_error(snap);
  if (!snap.keyring_answered) {
    if (auto error = file_error(snap)) return *error;
  }
  if (creation == Creation::kNone) return std::optional<StoredFieldKeys>();

  auto key = new_field_key();
  if (!key) return Error{key.error()};
  StoredFieldKeys created{{std::move(*key), {}}, KeyStorageKind::kKeyring};
  if (snap.keyring_answered && stores.write_keyring(created.keys)) {
    return std::optional<StoredFieldKeys>(std::move(created));
  }
  if (auto error = file_error(snap)) return *error;
  if (auto written = stores.write_file(created.keys, snap.file); !written) {
    return Error{written.error()};
  }
  created.kind = KeyStorageKind::kFileFallback;
  return std::optional<StoredFieldKeys>(std::move(created));
}

}  // namespace

FieldKeyLocation FieldKeyLocation::for_program(const std::filesystem::path& data_dir) {
  return {data_dir, KeyringEntry{kKeyringService, kKeyringAccount}, std::chrono::seconds(5)};
}

KeyringEntry previous_keys_entry(const KeyringEntry& entry) {
  return {entry.service, entry.account + "-previous"};
}

Result<StoredFieldKeys> load_or_create_field_keys(const FieldKeyLocation& location) {
  auto resolved = resolve(location, Creation::kAllowed);
  if (!resolved) return Error{resolved.error()};
  return std::move(**resolved);
}

Result<std::optional<StoredFieldKeys>> load_field_keys(const FieldKeyLocation& location) {
  return resolve(location, Creation::kNone);
}

Result<StoredFieldKeys> adopt_field_keys(const FieldKeyLocation& location, FieldKeys incoming) {
  KeyStores stores(location);
  StoresSnapshot snap = stores.snapshot();
  // A file that may hold a key in use but cannot be read would be lost by the writes below.
  if (snap.file.outcome == KeyFileRead::Outcome::kUnreadable) return *file_error(snap);

  std::vector<SecretBytes> previous;
  if (snap.keyring_key) previous.push_back(std::move(*snap.keyring_key));
  if (snap.file.outcome == KeyFileRead::Outcome::kFound)
    previous.push_back(std::move(snap.file.key));
  previous = joined(std::move(previous), std::move(snap.keyring_previous));
  previous = joined(std::move(previous), std::move(snap.file_previous));
  previous = joined(std::move(previous), std::move(incoming.previous));
  StoredFieldKeys adopted{{std::move(incoming.current), {}}, KeyStorageKind::kKeyring};
  adopted.keys.previous = distinct_previous(adopted.keys.current, std::move(previous));

  const bool wrote_keyring = snap.keyring_answered && stores.write_keyring(adopted.keys);
  // A key file that exists keeps following the current key, so a later run without the
  // credential store seals under the same key. One that holds no key is set aside first.
  const bool file_exists = snap.folder_known && snap.file.outcome != KeyFileRead::Outcome::kMissing;
  if (!wrote_keyring || file_exists) {
    if (auto written = stores.write_file(adopted.keys, snap.file); !written) {
      return Error{written.error()};
    }
  }
  adopted.kind = wrote_keyring ? KeyStorageKind::kKeyring : KeyStorageKind::kFileFallback;
  return adopted;
}

}  // namespace orvelline
