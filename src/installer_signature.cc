#include "installer_signature.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base64.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kEd25519KeySize = 32;
constexpr std::size_t kEd25519SignatureSize = 64;
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

struct PublicKey {
  Bytes key_id;
  Bytes key;
};

struct Signature {
  std::string algorithm;
  Bytes key_id;
  Bytes signature;
  std::string trusted_comment;
  Bytes global_signature;
};

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

std::optional<PublicKey> parse_public_key(std::string_view text) {
  // The key file's text ends in the key's line; the key alone is that line.
  std::string_view line;
  for (std::string_view candidate : lines_of(text)) {
    if (!candidate.empty() && !candidate.starts_with(kUntrustedPrefix)) line = candidate;
  }
  auto bytes = base64_decode(line);
  if (!bytes || bytes->size() != 2 + kKeyIdSize + kEd25519KeySize) return std::nullopt;
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  return PublicKey{slice(*bytes, 2, kKeyIdSize), slice(*bytes, 2 + kKeyIdSize, kEd25519KeySize)};
}

std::optional<Signature> parse_signature(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return std::nullopt;
  }
  auto first = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  if (!first || first->size() != 2 + kKeyIdSize + kEd25519SignatureSize || !global ||
      global->size() != kEd25519SignatureSize) {
    return std::nullopt;
  }
  Signature signature;
  signature.algorithm.assign(first->begin(), first->begin() + 2);
  if (signature.algorithm != "ED" && signature.algorithm != "Ed") return std::nullopt;
  signature.key_id = slice(*first, 2, kKeyIdSize);
  signature.signature = slice(*first, 2 + kKeyIdSize, kEd25519SignatureSize);
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  signature.global_signature = std::move(*global);
  return signature;
}

bool ed25519_verifies(const PublicKey& key, const Bytes& signature, const Bytes& message) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!pkey || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return false;
  }
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                          message.size()) == 1;
}

Result<Bytes> read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{path.string() + " cannot be read"};
  Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return Error{path.string() + " cannot be read"};
  return bytes;
}

Result<Bytes> blake2b512_of_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{path.string() + " cannot be read"};
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1) {
    return Error{"the BLAKE2b-512 digest could not be started"};
  }
  std::array<char, 65536> buffer{};
  while (file) {
    file.read(buffer.data(), buffer.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), got) != 1) {
      return Error{"the BLAKE2b-512 digest failed"};
    }
  }
  if (file.bad()) return Error{path.string() + " cannot be read"};
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    return Error{"the BLAKE2b-512 digest failed"};
  }
  digest.resize(length);
  return digest;
}

}  // namespace

Status verify_installer_signature(const fs::path& file, std::string_view signature_text,
                                  std::string_view public_key_text) {
  const auto key = parse_public_key(public_key_text);
  if (!key) return Error{"this build has no valid key to verify updates with"};
  const auto signature = parse_signature(signature_text);
  if (!signature || signature->key_id != key->key_id) return Error{kSignatureDoesNotVerify};
  auto message = signature->algorithm == "ED" ? blake2b512_of_file(file) : read_file(file);
  if (!message) return Error{message.error()};
  if (!ed25519_verifies(*key, signature->signature, *message)) {
    return Error{kSignatureDoesNotVerify};
  }
  Bytes signed_comment = signature->signature;
  signed_comment.insert(signed_comment.end(), signature->trusted_comment.begin(),
                        signature->trusted_comment.end());
  if (!ed25519_verifies(*key, signature->global_signature, signed_comment)) {
    return Error{kSignatureDoesNotVerify};
  }
  return ok_status();
}

}  // namespace orvelline
