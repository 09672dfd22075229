// AES-256-GCM with a 12-byte nonce, a 16-byte tag and no associated data: the one cipher of the
// field envelopes and of the backup files.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crypto/secret_bytes.h"
#include "result.h"

namespace orvelline {

inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kGcmNonceSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;

// The phrases that open each caller's error texts; the cipher's own reason follows them.
struct GcmErrorTexts {
  const char* setup;   // the key could not be set up
  const char* cipher;  // the encryption or decryption itself failed
};

// A cipher whose key is set up once; the caller may wipe its own copy of the key right after.
class GcmCipher {
 public:
  enum class Direction { kSeal, kOpen };

  static Result<GcmCipher> create(Direction direction, const std::uint8_t* key,
                                  const GcmErrorTexts& texts);

  // Ciphertext with the tag appended.
  Result<std::vector<std::uint8_t>> seal(const std::uint8_t* nonce, const std::uint8_t* plain,
                                         std::size_t plain_size);
  // The plain bytes of ciphertext-with-tag; fails when the tag does not match.
  Result<SecretBytes> open(const std::uint8_t* nonce, const std::uint8_t* sealed,
                           std::size_t sealed_size);

  // In pieces, for data too large to hold twice: `begin` with the nonce, pass every piece
  // through `update` (out may be in), then `finish_seal` writes the tag or `finish_open` checks
  // it. Fails with the cipher text of the caller's phrases.
  Status begin(const std::uint8_t* nonce);
  Status update(const std::uint8_t* in, std::size_t size, std::uint8_t* out);
  Status finish_seal(std::uint8_t* tag);
  Status finish_open(const std::uint8_t* tag);

 private:
  struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
  };
  using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

  GcmCipher(Context context, Direction direction, const GcmErrorTexts& texts)
      : context_(std::move(context)), direction_(direction), texts_(texts) {}
  Error failure(const char* phrase, const char* fallback) const;

  Context context_;
  Direction direction_;
  GcmErrorTexts texts_;
};

}  // namespace orvelline
