/*
 * Turns a text into a "v1:" envelope and back under a 32-byte key. Sealing draws a nonce,
 * encrypts, puts the nonce in front and encodes the result; opening undoes these steps in reverse
 * and finally checks for UTF-8. The functions keep no state, so choosing among several keys is
 * left to the caller.
 */
#include "crypto/field_cipher.h"

#include <vector>

#include "base64.h"
#include "crypto/aes_gcm.h"
#include "crypto/openssl_support.h"
#include "crypto/text_checks.h"

namespace orvelline {
namespace {

constexpr GcmErrorTexts kSealTexts{"Cipher initialization failed: ", "Encryption failed: "};
// `data()` serves as a C string here only because the view covers a whole literal with its
// terminating null. `decrypt_field` recognises this same phrase when deciding whether to try
// earlier keys.
const GcmErrorTexts kOpenTexts{"Cipher initialization failed: ", kIntegrityFailure.data()};

}  // namespace

bool is_envelope(std::string_view text) { return text.starts_with(kEnvelopePrefix); }

Result<std::string> seal_with_nonce(const SecretBytes& key, const std::uint8_t* nonce,
                                    std::string_view plain) {
  if (key.size() != kAesKeySize) return Error{"Cipher initialization failed: key is not 32 bytes"};
  auto cipher = GcmCipher::create(GcmCipher::Direction::kSeal, key.data(), kSealTexts);
  if (!cipher) return Error{cipher.error()};
  auto sealed =
      cipher->seal(nonce, reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
  if (!sealed) return Error{sealed.error()};
  // The nonce travels in the clear because opening needs it: a 3-byte text gives a payload of 12 +
  // 3 + 16 = 31 bytes.
  std::vector<std::uint8_t> payload(nonce, nonce + kGcmNonceSize);
  payload.insert(payload.end(), sealed->begin(), sealed->end());
  return std::string(kEnvelopePrefix) + base64_encode(payload.data(), payload.size());
}

Result<std::string> encrypt_value(const SecretBytes& key, std::string_view plain) {
  std::uint8_t nonce[kGcmNonceSize];
  if (auto drawn = fill_random(nonce, sizeof nonce); !drawn) {
    return Error{"Encryption failed: " + drawn.error()};
  }
  return seal_with_nonce(key, nonce, plain);
}

Result<std::string> decrypt_value(const SecretBytes& key, std::string_view text) {
  if (!is_envelope(text)) return std::string(text);
  auto payload = decode_base64_explained(text.substr(kEnvelopePrefix.size()));
  if (!payload) return Error{"Invalid base64 in ciphertext: " + payload.error()};
  // 28 is the 12-byte nonce plus the 16-byte tag, so past this check both can be read; exactly 28
  // means an empty text.
  if (payload->size() < kMinEnvelopePayload) return Error{"Ciphertext payload too short"};
  if (key.size() != kAesKeySize) return Error{"Cipher initialization failed: key is not 32 bytes"};
  auto cipher = GcmCipher::create(GcmCipher::Direction::kOpen, key.data(), kOpenTexts);
  if (!cipher) return Error{cipher.error()};
  auto plain = cipher->open(payload->data(), payload->data() + kGcmNonceSize,
                            payload->size() - kGcmNonceSize);
  if (!plain) return Error{plain.error()};
  // Runs after authentication, so a fault here means the sealed bytes themselves were not text.
  // The commands answer with a JSON string, which must be UTF-8.
  if (auto fault = utf8_fault(plain->view())) {
    return Error{"Decrypted bytes not valid UTF-8: " + *fault};
  }
  return std::string(plain->view());
}

}  // namespace orvelline
