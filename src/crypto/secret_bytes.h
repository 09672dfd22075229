// Bytes that hold a key, a pass phrase or a decrypted image: overwritten with zeros when they go.
#pragma once

#include <openssl/crypto.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelline {

// Owns its bytes alone: copies are deep and each wipes itself, while a move empties the source.
// Whatever replaces or ends the content goes through `wipe()` first, and a new way to change
// `bytes_` must do the same.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  SecretBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  explicit SecretBytes(std::vector<std::uint8_t>&& bytes) : bytes_(std::move(bytes)) {}
  ~SecretBytes() { wipe(); }

  SecretBytes(const SecretBytes& other) = default;
  SecretBytes& operator=(const SecretBytes& other) {
    // Without this test, assigning an object to itself would wipe the very bytes to be copied.
    if (this != &other) {
      // The vector's own assignment may free or shorten the old buffer without clearing it.
      wipe();
      bytes_ = other.bytes_;
    }
    return *this;
  }
  SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {
    other.bytes_.clear();
  }
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
      wipe();
      bytes_ = std::move(other.bytes_);
      other.bytes_.clear();
    }
    return *this;
  }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }
  bool operator==(const SecretBytes& other) const {
    // `CRYPTO_memcmp` takes the same time wherever the bytes differ, so timing tells nothing about
    // a matching prefix. It needs equal lengths, hence the size test before it.
    return bytes_.size() == other.bytes_.size() &&
           CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
  }

  void wipe() {
    // Unlike a plain memset, this isn't optimised away when the memory is freed next. It must
    // precede `clear()`, after which the size is 0.
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    bytes_.clear();
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Overwrites a text that held a secret (a key text, a pass phrase copy) when the scope ends.
class WipeOnExit {
 public:
  // Keeps a reference, so declare the guard after its text. Only the buffer held at scope end is
  // wiped, so the text should not grow under the guard.
  explicit WipeOnExit(std::string& text) : text_(text) {}
  ~WipeOnExit() {
    if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
  }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& text_;
};

}  // namespace orvelline
