#include "backup_file.h"

#include <cstring>

#include "crypto/aes_gcm.h"
#include "crypto/openssl_support.h"
#include "crypto/pbkdf2.h"

namespace orvelline {
namespace {

constexpr GcmErrorTexts kSealTexts{"Cipher creation failed: ", "Backup encryption failed: "};
constexpr std::size_t kSaltOffset = kBackupSignature.size();
constexpr std::size_t kNonceOffset = kSaltOffset + kBackupSaltSize;

// Derives the key, sets up the cipher and wipes the key before the cipher is used.
Result<GcmCipher> cipher_for(GcmCipher::Direction direction, std::string_view passphrase,
                             const std::uint8_t* salt, const char* setup_text,
                             BackupTimings* timings) {
  SecretBytes key;
  {
    BackupStopwatch watch(timings, &BackupTimings::key_derivation);
    key = derive_backup_key(passphrase, salt);
  }
  return GcmCipher::create(direction, key.data(), {setup_text, ""});
}

}  // namespace

SecretBytes derive_backup_key(std::string_view passphrase, const std::uint8_t* salt) {
  return pbkdf2_hmac_sha256(passphrase, salt, kBackupSaltSize, kBackupKeyRounds, kAesKeySize);
}

Result<std::vector<std::uint8_t>> seal_backup(const std::uint8_t* image, std::size_t size,
                                              std::string_view passphrase, BackupTimings* timings) {
  std::uint8_t salt[kBackupSaltSize];
  if (auto drawn = fill_random(salt, sizeof salt); !drawn) {
    return Error{"Cipher creation failed: " + drawn.error()};
  }
  auto cipher =
      cipher_for(GcmCipher::Direction::kSeal, passphrase, salt, kSealTexts.setup, timings);
  if (!cipher) return Error{cipher.error()};
  std::uint8_t nonce[kGcmNonceSize];
  if (auto drawn = fill_random(nonce, sizeof nonce); !drawn) {
    return Error{"Backup encryption failed: " + drawn.error()};
  }
  Result<std::vector<std::uint8_t>> sealed = Error{""};
  {
    BackupStopwatch watch(timings, &BackupTimings::cipher);
    GcmCipher& seal_cipher = *cipher;
    sealed = seal_cipher.seal(nonce, image, size);
  }
  if (!sealed) return Error{std::string(kSealTexts.cipher) + sealed.error()};
  std::vector<std::uint8_t> file;
  file.reserve(kBackupHeaderSize + sealed->size());
  file.insert(file.end(), kBackupSignature.begin(), kBackupSignature.end());
  file.insert(file.end(), salt, salt + sizeof salt);
  file.insert(file.end(), nonce, nonce + sizeof nonce);
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

Result<SecretBytes> open_backup(const std::uint8_t* file, std::size_t size,
                                std::string_view passphrase, const BackupReaderTexts& texts,
                                BackupTimings* timings) {
  if (size < kMinBackupSize) return Error{texts.too_small};
  if (std::memcmp(file, kBackupSignature.data(), kBackupSignature.size()) != 0) {
    return Error{texts.bad_signature};
  }
  auto cipher = cipher_for(GcmCipher::Direction::kOpen, passphrase, file + kSaltOffset,
                           kSealTexts.setup, timings);
  if (!cipher) return Error{cipher.error()};
  BackupStopwatch watch(timings, &BackupTimings::cipher);
  auto image =
      cipher->open(file + kNonceOffset, file + kBackupHeaderSize, size - kBackupHeaderSize);
  if (!image) return Error{texts.wrong_passphrase};
  return std::move(*image);
}

}  // namespace orvelline
