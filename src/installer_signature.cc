/*
 * Checks a package against a minisign signature and a public key, both given as text. The texts
 * are parsed into fixed-size parts first, and the key ids must agree before the package is read.
 * The algorithm tag then picks the message: a BLAKE2b-512 digest built up in blocks, or the file's
 * own bytes through a mapping. A second Ed25519 check covers the first signature and the trusted
 * comment, and both must pass. OpenSSL objects and the mapping are held by owning types, so early
 * returns release them.
 */
#include "installer_signature.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base64.h"
#include "fd_io.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kKeyIdSize = 8;
constexpr std::size_t kEd25519KeySize = 32;
constexpr std::size_t kEd25519SignatureSize = 64;
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
// Ends in a space, unlike the prefix above, because what follows it is signed byte for byte and
// the separating space is not part of that text.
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

// Owns copies of its parts, so it does not depend on the text it was parsed from.
struct Signature {
  std::string algorithm;
  Bytes key_id;
  Bytes signature;
  std::string trusted_comment;
  Bytes global_signature;
};

// The views point into `text`, which must outlive them. A final newline adds no empty line: "a\n"
// gives one line, "a\n\nb" gives three.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Text with CRLF endings parses alike; a "\r" left on the trusted comment would change the
    // signed bytes.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // The last line has no newline. Going on would add 1 to npos, which wraps to 0, so nothing
    // would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Does no bounds check: callers compare the total size first.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

std::optional<PublicKey> parse_public_key(std::string_view text) {
  // The key file's text ends in the key's line; the key alone is that line.
  std::string_view line;
  // The last line that is neither empty nor an untrusted comment wins.
  for (std::string_view candidate : lines_of(text)) {
    if (!candidate.empty() && !candidate.starts_with(kUntrustedPrefix)) line = candidate;
  }
  auto bytes = base64_decode(line);
  // 2 + 8 + 32 = 42 bytes: tag, key id, key. The slices below rely on this size.
  if (!bytes || bytes->size() != 2 + kKeyIdSize + kEd25519KeySize) return std::nullopt;
  // A key carries the tag "Ed" whichever of the two signature forms it is used to check.
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  return PublicKey{slice(*bytes, 2, kKeyIdSize), slice(*bytes, 2 + kKeyIdSize, kEd25519KeySize)};
}

std::optional<Signature> parse_signature(std::string_view text) {
  const auto lines = lines_of(text);
  // Lines after the fourth are ignored.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return std::nullopt;
  }
  auto first = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // The first block is 2 + 8 + 64 = 74 bytes, the global signature 64 alone.
  if (!first || first->size() != 2 + kKeyIdSize + kEd25519SignatureSize || !global ||
      global->size() != kEd25519SignatureSize) {
    return std::nullopt;
  }
  Signature signature;
  signature.algorithm.assign(first->begin(), first->begin() + 2);
  // The two tags differ only in the case of the second letter, so the comparison must stay
  // case-sensitive.
  if (signature.algorithm != "ED" && signature.algorithm != "Ed") return std::nullopt;
  signature.key_id = slice(*first, 2, kKeyIdSize);
  signature.signature = slice(*first, 2 + kKeyIdSize, kEd25519SignatureSize);
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  signature.global_signature = std::move(*global);
  return signature;
}

// A failed setup and a wrong signature both give false, so an OpenSSL error can never count as a
// match.
bool ed25519_verifies(const PublicKey& key, const Bytes& signature, const std::uint8_t* message,
                      std::size_t size) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  // No digest is named because Ed25519 does its own hashing; OpenSSL expects null here.
  if (!pkey || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return false;
  }
  // Failure can be 0 or negative, so the result is compared with 1; a negative value taken as a
  // bool would be true.
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message, size) == 1;
}

// The whole-file form signs the bytes themselves, and Ed25519 verifies a message in one call: the
// file is mapped read-only rather than read into memory, so the system pages it in and out as
// the check goes through it, whatever the package's size.
class MappedFile {
 public:
  static Result<MappedFile> map(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Error{system_error_text()};
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file becomes a null pointer with size 0, which
    // the destructor leaves alone.
    if (size == 0) return MappedFile(nullptr, 0);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return Error{system_error_text()};
    ::madvise(data, size, MADV_SEQUENTIAL);
    return MappedFile(data, size);
  }
  // Clears the source's pointer so that only one of the two objects unmaps the region.
  MappedFile(MappedFile&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
  MappedFile& operator=(MappedFile&&) = delete;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
  }
  const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(data_); }
  std::size_t size() const { return size_; }

 private:
  MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
  void* data_;
  std::size_t size_;
};

// Reads with pread at its own offset, so the descriptor's position neither matters nor moves and
// the digest starts at byte 0.
Result<Bytes> blake2b512_of_file(int fd) {
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1) {
    return Error{"the BLAKE2b-512 digest could not be started"};
  }
  std::array<std::uint8_t, 65536> buffer{};
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      // Interrupted by a signal before reading anything: tries again at the same offset.
      if (errno == EINTR) continue;
      return Error{"the package cannot be read: " + system_error_text()};
    }
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) {
      return Error{"the BLAKE2b-512 digest failed"};
    }
    // Advances by what was really read, so short reads are fine. A file of 70,000 bytes may come
    // as 65,536, then 4,464, then 0, which ends the loop.
    offset += got;
  }
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    return Error{"the BLAKE2b-512 digest failed"};
  }
  // The buffer had room for the largest digest OpenSSL makes; the length it reports sets the real
  // size.
  digest.resize(length);
  return digest;
}

bool ed25519_verifies(const PublicKey& key, const Bytes& signature, const Bytes& message) {
  return ed25519_verifies(key, signature, message.data(), message.size());
}

}  // namespace

Status verify_installer_signature(int fd, std::string_view signature_text,
                                  std::string_view public_key_text) {
  const auto key = parse_public_key(public_key_text);
  // An unusable key gets its own message, since it is a fault of the build and not of the package.
  if (!key) return Error{"this build has no valid key to verify updates with"};
  const auto signature = parse_signature(signature_text);
  if (!signature || signature->key_id != key->key_id) return Error{kSignatureDoesNotVerify};
  bool verifies = false;
  if (signature->algorithm == "ED") {
    auto digest = blake2b512_of_file(fd);
    // A read failure is reported as such, not as a bad signature.
    if (!digest) return Error{digest.error()};
    verifies = ed25519_verifies(*key, signature->signature, *digest);
  } else {
    auto mapped = MappedFile::map(fd);
    if (!mapped) return Error{"the package cannot be read: " + mapped.error()};
    verifies = ed25519_verifies(*key, signature->signature, mapped->data(), mapped->size());
  }
  if (!verifies) return Error{kSignatureDoesNotVerify};
  // Rebuilds the message of the global signature: the 64 raw signature bytes, then the comment
  // without its prefix or line ending.
  Bytes signed_comment = signature->signature;
  signed_comment.insert(signed_comment.end(), signature->trusted_comment.begin(),
                        signature->trusted_comment.end());
  if (!ed25519_verifies(*key, signature->global_signature, signed_comment)) {
    return Error{kSignatureDoesNotVerify};
  }
  return ok_status();
}

Status verify_installer_signature(const fs::path& file, std::string_view signature_text,
                                  std::string_view public_key_text) {
  // `opened` holds the descriptor until the check returns.
  auto opened = open_regular_file(file, O_RDONLY);
  if (!opened) return Error{file.string() + " cannot be read: " + opened.error()};
  return verify_installer_signature(opened->get(), signature_text, public_key_text);
}

}  // namespace orvelline
