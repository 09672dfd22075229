#include "crypto/pbkdf2.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace orvelline {

SecretBytes pbkdf2_hmac_sha256(std::string_view password, const std::uint8_t* salt,
                               std::size_t salt_size, std::uint32_t iterations,
                               std::size_t length) {
  SecretBytes key(length);
  // Only an allocation failure inside OpenSSL makes this fail; that is no answer a caller can use.
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                        static_cast<int>(salt_size), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(length), key.data()) != 1) {
    throw std::runtime_error("key derivation failed inside OpenSSL");
  }
  return key;
}

}  // namespace orvelline
