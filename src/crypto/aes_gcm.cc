/*
 * Wraps an OpenSSL AES-256-GCM context that is keyed once in `create` and then given a fresh nonce
 * for each message. `seal` and `open` handle a whole message in one call, with the tag behind the
 * ciphertext. `begin`, `update` and the matching finish method do the same in pieces and leave the
 * tag to the caller. All of them share the one context, so messages cannot be interleaved on a
 * single object.
 */
#include "crypto/aes_gcm.h"

#include <algorithm>

#include "crypto/openssl_support.h"

namespace orvelline {
namespace {

// EVP takes int lengths; a database image may be larger than one call can take.
constexpr std::size_t kChunk = std::size_t{1} << 30;

}  // namespace

Error GcmCipher::failure(const char* phrase, const char* fallback) const {
  return Error{std::string(phrase) + openssl_error_text(fallback)};
}

// Sets up the context in a fixed order: the algorithm first, then the nonce length, then the key.
// No nonce is given yet, so `seal`, `open` or `begin` must supply one before data passes through.
Result<GcmCipher> GcmCipher::create(Direction direction, const std::uint8_t* key,
                                    const GcmErrorTexts& texts) {
  Context context(EVP_CIPHER_CTX_new());
  const int encrypting = direction == Direction::kSeal ? 1 : 0;
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypting) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
      EVP_CipherInit_ex(context.get(), nullptr, nullptr, key, nullptr, encrypting) != 1) {
    return Error{std::string(texts.setup) + openssl_error_text("cipher setup refused")};
  }
  return GcmCipher(std::move(context), direction, texts);
}

Result<std::vector<std::uint8_t>> GcmCipher::seal(const std::uint8_t* nonce,
                                                  const std::uint8_t* plain,
                                                  std::size_t plain_size) {
  if (direction_ != Direction::kSeal) return Error{std::string(texts_.cipher) + "wrong direction"};
  // Null for the cipher and key keeps those set in `create`; only the nonce changes, which also
  // starts a new message. Every message under one key needs a different nonce.
  if (EVP_CipherInit_ex(context_.get(), nullptr, nullptr, nullptr, nonce, 1) != 1) {
    return failure(texts_.cipher, "nonce refused");
  }
  // GCM ciphertext is as long as its plain text, so one buffer holds both parts: 5 plain bytes
  // give 21, with the tag at offset 5.
  std::vector<std::uint8_t> out(plain_size + kGcmTagSize);
  std::size_t done = 0;
  while (done < plain_size) {
    // Bounds the length at 2^30 so that the cast to int cannot overflow. An input of 2.5 GiB goes
    // through as 1, 1 and 0.5 GiB; an empty one skips the loop.
    const std::size_t chunk = std::min(kChunk, plain_size - done);
    int written = 0;
    if (EVP_EncryptUpdate(context_.get(), out.data() + done, &written, plain + done,
                          static_cast<int>(chunk)) != 1) {
      return failure(texts_.cipher, "encryption refused");
    }
    done += static_cast<std::size_t>(written);
  }
  int tail = 0;
  // The final call adds no bytes in GCM but completes the tag, so it must come before the tag is
  // fetched.
  if (EVP_EncryptFinal_ex(context_.get(), out.data() + done, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize,
                          out.data() + plain_size) != 1) {
    return failure(texts_.cipher, "tag could not be computed");
  }
  return out;
}

Result<SecretBytes> GcmCipher::open(const std::uint8_t* nonce, const std::uint8_t* sealed,
                                    std::size_t sealed_size) {
  if (direction_ != Direction::kOpen) return Error{std::string(texts_.cipher) + "wrong direction"};
  // Keeps the unsigned subtraction below from wrapping round. Exactly 16 bytes is allowed: a tag
  // over an empty plain text.
  if (sealed_size < kGcmTagSize) return Error{std::string(texts_.cipher) + "input too short"};
  const std::size_t cipher_size = sealed_size - kGcmTagSize;
  if (EVP_CipherInit_ex(context_.get(), nullptr, nullptr, nullptr, nonce, 0) != 1) {
    return failure(texts_.cipher, "nonce refused");
  }
  SecretBytes plain(cipher_size);
  std::size_t done = 0;
  while (done < cipher_size) {
    const std::size_t chunk = std::min(kChunk, cipher_size - done);
    int written = 0;
    if (EVP_DecryptUpdate(context_.get(), plain.data() + done, &written, sealed + done,
                          static_cast<int>(chunk)) != 1) {
      return failure(texts_.cipher, "decryption refused");
    }
    done += static_cast<std::size_t>(written);
  }
  // The tag is only read here, so const_cast is safe: OpenSSL's control call is not const-typed.
  auto* tag = const_cast<std::uint8_t*>(sealed + cipher_size);
  int tail = 0;
  // The expected tag must be set before the final call, which does the comparison. Until that
  // succeeds the decrypted bytes are unauthenticated, so on failure `plain` is dropped and only
  // the error returned.
  if (EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag) != 1 ||
      EVP_DecryptFinal_ex(context_.get(), plain.data() + done, &tail) != 1) {
    return failure(texts_.cipher, "authentication tag mismatch");
  }
  return plain;
}

// Starts a message in the direction chosen at `create`, keeping the key. Calling it again abandons
// an unfinished message.
Status GcmCipher::begin(const std::uint8_t* nonce) {
  const int encrypting = direction_ == Direction::kSeal ? 1 : 0;
  if (EVP_CipherInit_ex(context_.get(), nullptr, nullptr, nullptr, nonce, encrypting) != 1) {
    return failure(texts_.cipher, "nonce refused");
  }
  return ok_status();
}

// Encrypts or decrypts by the context's direction. GCM works as a stream, so pieces may have any
// length and `out` needs room for exactly `size` bytes; a size of 0 does nothing.
Status GcmCipher::update(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t chunk = std::min(kChunk, size - done);
    int written = 0;
    if (EVP_CipherUpdate(context_.get(), out + done, &written, in + done,
                         static_cast<int>(chunk)) != 1) {
      return failure(texts_.cipher, "cipher refused the data");
    }
    done += static_cast<std::size_t>(written);
  }
  return ok_status();
}

Status GcmCipher::finish_seal(std::uint8_t* tag) {
  // The final call requires an output buffer, though GCM has no bytes left to write at this point.
  std::uint8_t tail[16];
  int tail_size = 0;
  if (EVP_EncryptFinal_ex(context_.get(), tail, &tail_size) != 1 ||
      EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag) != 1) {
    return failure(texts_.cipher, "tag could not be computed");
  }
  return ok_status();
}

// Checks the tag only after `update` has already handed out the plain bytes, so a caller must
// discard them all when this fails.
Status GcmCipher::finish_open(const std::uint8_t* tag) {
  // The control call takes a non-const pointer, so it gets a local copy of the caller's tag.
  std::uint8_t expected[kGcmTagSize];
  std::copy(tag, tag + kGcmTagSize, expected);
  std::uint8_t tail[16];
  int tail_size = 0;
  if (EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, expected) != 1 ||
      EVP_DecryptFinal_ex(context_.get(), tail, &tail_size) != 1) {
    return failure(texts_.cipher, "authentication tag mismatch");
  }
  return ok_status();
}

}  // namespace orvelline
