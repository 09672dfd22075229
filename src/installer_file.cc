#include "installer_file.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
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

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

bool is_installer_file_name(std::string_view name) {
  if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return false;
  const std::string_view version =
      name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
  // A Debian version of this program: "1.2.0", "1.2.0-1", "1.3.0~rc1".
  return !version.empty() && std::isdigit(static_cast<unsigned char>(version.front())) != 0 &&
         std::all_of(version.begin(), version.end(), [](unsigned char c) {
           return std::isalnum(c) != 0 || c == '.' || c == '+' || c == '~' || c == '-';
         });
}

Result<std::string> sha256_file_hex(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{path.string() + ": " + system_error_text()};
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return Error{"the SHA-256 digest could not be started"};
  }
  std::array<char, 65536> buffer{};
  while (file) {
    file.read(buffer.data(), buffer.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), got) != 1) {
      return Error{"the SHA-256 digest failed"};
    }
  }
  if (file.bad()) return Error{path.string() + ": " + system_error_text()};
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
    return Error{"the SHA-256 digest failed"};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

Result<fs::path> verify_installer(const fs::path& path, const fs::path& downloads,
                                  std::string_view expected_sha256) {
  if (!path.is_absolute()) return Error{path.string() + " is not an absolute path"};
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
  struct stat info {};
  if (::lstat(installer.c_str(), &info) != 0) {
    return Error{installer.string() + ": " + system_error_text()};
  }
  if (!S_ISREG(info.st_mode)) return Error{installer.string() + " is not a regular file"};
  if (!is_hex_digest(expected_sha256)) {
    return Error{"the expected SHA-256 digest must be 64 hexadecimal digits"};
  }
  auto actual = sha256_file_hex(installer);
  if (!actual) return Error{actual.error()};
  if (*actual != lower_case(expected_sha256)) {
    return Error{"the SHA-256 digest of " + installer.string() + " is " + *actual +
                 ", not the verified " + lower_case(expected_sha256)};
  }
  return installer;
}

}  // namespace orvelline
