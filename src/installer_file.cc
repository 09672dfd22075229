/*
 * Turns a downloaded package into a verified private copy. copy_installer checks the place and
 * name, opens the package once, copies its bytes into a fresh folder and computes the digest from
 * the copy, so the bytes verified are those handed over. An InstallerCopy owns that folder and
 * removes it on every failure after it is made, unless keep() was called. Copies that were kept
 * are removed by clear_installer_copies.
 */
#include "installer_file.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "base_folders.h"
#include "crypto/private_file.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrefix = "orvelline_";
constexpr std::string_view kNameSuffix = "_amd64.deb";

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool is_hex_digest(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// sha256_hex writes lower-case digits while is_hex_digest accepts both cases, so the expected
// digest is lowered before the two are compared.
std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

bool is_installer_file_name(std::string_view name) {
  if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return false;
  // In "orvelline_amd64.deb" the prefix and suffix share the underscore: 19 characters less 10 and
  // 10 wraps around to a huge count, and substr then gives the rest, "amd64.deb". The test for a
  // leading digit refuses it.
  const std::string_view version =
      name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
  // A Debian version of this program: "1.2.0", "1.2.0-1", "1.3.0~rc1".
  return !version.empty() && std::isdigit(static_cast<unsigned char>(version.front())) != 0 &&
         std::all_of(version.begin(), version.end(), [](unsigned char c) {
           // A slash is not among these characters, so an accepted name is a single path
           // component.
           return std::isalnum(c) != 0 || c == '.' || c == '+' || c == '~' || c == '-';
         });
}

namespace {

// The private folder, made when missing; it must be a real folder of this user's, owner-only.
Status prepare_private_folder(const fs::path& folder) {
  const auto own_folder = [&]() -> Status {
    struct stat info {};
    // lstat looks at the entry itself, so a link to a folder is refused even when its target
    // belongs to this user.
    if (::lstat(folder.c_str(), &info) != 0) return Error{system_error_text()};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
      return Error{"it is not a folder of this program's own"};
    }
    return ok_status();
  };
  std::error_code ec;
  // symlink_status makes a dangling link count as existing. An existing entry is checked before
  // ensure_private_folder works on it, and the result is checked again afterwards, which also
  // covers a folder just made.
  if (fs::exists(fs::symlink_status(folder, ec))) {
    if (auto own = own_folder(); !own) return own;
  }
  if (auto made = ensure_private_folder(folder); !made) return made;
  return own_folder();
}

// Copies `from` (at its start) into `to` to its end.
Status copy_bytes(int from, int to) {
  std::array<std::uint8_t, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      // A signal interrupted the call before any byte was read, so the same read is tried again.
      if (errno == EINTR) continue;
      return Error{system_error_text()};
    }
    // End of the package: the copy is synced before success is reported, and a failed sync fails
    // the copy.
    if (got == 0) return sync_file(to);
    if (auto written = write_all(to, buffer.data(), static_cast<std::size_t>(got)); !written) {
      return written;
    }
  }
}

}  // namespace

fs::path installer_copies_folder(const fs::path& data_dir) { return data_dir / "installer"; }

Result<std::string> sha256_hex(int fd) {
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return Error{"the SHA-256 digest could not be started"};
  }
  std::array<std::uint8_t, 65536> buffer{};
  for (off_t offset = 0;;) {
    // pread takes its own offset and leaves the descriptor's position alone. That matters after
    // copy_bytes, which leaves the copy positioned at its end, where a plain read would find
    // nothing.
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error{system_error_text()};
    }
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) {
      return Error{"the SHA-256 digest failed"};
    }
    offset += got;
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    return Error{"the SHA-256 digest failed"};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xa5 becomes "a5"; the 32 bytes of SHA-256 give 64 digits.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

InstallerCopy::InstallerCopy(InstallerCopy&& other) noexcept
    : path_(std::move(other.path_)), file_(std::move(other.file_)), kept_(other.kept_) {
  // The moved-from object must not remove the folder that now belongs to the new one. The flag is
  // set because a moved-from path is not guaranteed to be empty.
  other.kept_ = true;
}

InstallerCopy::~InstallerCopy() {
  file_.reset();
  if (kept_ || path_.empty()) return;
  std::error_code ec;
  // Removes the whole parent folder, so a copy must always lie in a folder of its own. A failed
  // removal is ignored, as a destructor has nobody to report it to.
  fs::remove_all(path_.parent_path(), ec);
}

Result<InstallerCopy> copy_installer(const fs::path& path, const fs::path& downloads,
                                     const fs::path& private_folder,
                                     std::string_view expected_sha256) {
  if (!path.is_absolute()) return Error{path.string() + " is not an absolute path"};
  // Only the parent folder is resolved, not the package: resolving the full path would follow a
  // link in the package's place and hide it from the open below.
  auto folder = canonical_path(path.parent_path());
  auto downloads_folder = canonical_path(downloads);
  if (!folder || !downloads_folder || *folder != *downloads_folder) {
    return Error{path.string() + " is not directly in the Downloads folder " + downloads.string()};
  }
  const std::string name = path.filename().string();
  if (!is_installer_file_name(name)) {
    return Error{name + " is not an installer of this program (orvelline_<version>_amd64.deb)"};
  }
  const fs::path installer = *folder / name;
  // The one look at the package: what is read through this descriptor is what is handed over.
  auto package = open_regular_file(installer, O_RDONLY);
  if (!package) {
    // A link in the package's place is not followed: it is not a regular file either.
    const bool not_a_file =
        package.error() == system_error_text(ELOOP) || package.error() == "not a regular file";
    return Error{installer.string() +
                 (not_a_file ? " is not a regular file" : ": " + package.error())};
  }
  if (!is_hex_digest(expected_sha256)) {
    return Error{"the expected SHA-256 digest must be 64 hexadecimal digits"};
  }
  if (auto ready = prepare_private_folder(private_folder); !ready) {
    return Error{"the private folder " + private_folder.string() +
                 " cannot hold the package: " + ready.error()};
  }
  // mkdtemp replaces the six X in the string itself, which is why `own` has to be a modifiable
  // string.
  std::string own = (private_folder / "copy-XXXXXX").string();
  if (::mkdtemp(own.data()) == nullptr) {
    return Error{"the private folder " + private_folder.string() +
                 " cannot hold the package: " + system_error_text()};
  }
  const fs::path copy_path = fs::path(own) / name;
  // The object is built even when open fails, so that its destructor removes the folder mkdtemp
  // has just made. O_RDWR is needed because the digest is read back through the descriptor that
  // wrote the copy, and O_EXCL makes sure the file is new.
  InstallerCopy copy(
      copy_path, FileDescriptor(::open(copy_path.c_str(),
                                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)));
  if (copy.descriptor() < 0) {
    return Error{"the package could not be copied to " + copy_path.string() + ": " +
                 system_error_text()};
  }
  if (auto copied = copy_bytes(package->get(), copy.descriptor()); !copied) {
    return Error{"the package could not be copied to " + copy_path.string() + ": " +
                 copied.error()};
  }
  // Taken from the copy and not from the package, which could have changed while it was being
  // read.
  auto actual = sha256_hex(copy.descriptor());
  if (!actual) return Error{copy_path.string() + ": " + actual.error()};
  if (*actual != lower_case(expected_sha256)) {
    return Error{"the SHA-256 digest of " + installer.string() + " is " + *actual +
                 ", not the verified " + lower_case(expected_sha256)};
  }
  return Result<InstallerCopy>(std::move(copy));
}

void clear_installer_copies(const fs::path& private_folder) {
  std::error_code ec;
  // With a missing folder the iterator starts at its end and nothing happens. Each removal has its
  // own error code, so one entry that cannot be removed does not stop the others.
  for (const auto& entry : fs::directory_iterator(private_folder, ec)) {
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace orvelline
