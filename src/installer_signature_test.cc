/*
 * Checks signature verification against fixture files: a signed text, its signatures in both forms
 * and the test public key. The variants are derived from these at run time by changing one part,
 * such as a byte of the file, the trusted comment, the key or the key id. A single table then
 * pairs each variant with the expected error, or with none.
 */
#include "installer_signature.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "base64.h"
#include "test_support.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = ORVELLINE_UPDATER_FIXTURES_DIR;

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// `index` counts from zero, and one past the last line changes nothing. Each line is written back
// with a newline, even if the last had none.
std::string replace_line(const std::string& text, std::size_t index, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  std::string current;
  for (std::size_t i = 0; std::getline(in, current); ++i)
    out += (i == index ? line : current) + "\n";
  return out;
}

// The test key's line with another Ed25519 key under the same key id.
std::string foreign_key_with_test_key_id(const std::string& test_key_file) {
  EVP_PKEY* raw = nullptr;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
  EXPECT_EQ(EVP_PKEY_keygen_init(context.get()), 1);
  EXPECT_EQ(EVP_PKEY_keygen(context.get(), &raw), 1);
  // Takes over the generated key, which the caller of EVP_PKEY_keygen must free.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(raw, EVP_PKEY_free);
  std::uint8_t public_key[32];
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t size = sizeof public_key;
  EXPECT_EQ(EVP_PKEY_get_raw_public_key(key.get(), public_key, &size), 1);
  std::istringstream lines(test_key_file);
  std::string line;
  std::getline(lines, line);
  // The second read overwrites the comment line with the key's line.
  std::getline(lines, line);
  auto bytes = *base64_decode(line);
  // The key starts at byte 10, after the 2-byte tag and the 8-byte id, and fills bytes 10 to 41.
  std::copy(public_key, public_key + 32, bytes.begin() + 10);
  return base64_encode(bytes.data(), bytes.size());
}

TEST(InstallerSignatureTest, AcceptsOnlyTheReleaseKeysSignatureOfTheVeryFile) {
  testing::TempDir dir;
  const fs::path file = kFixtures / "signed-file.txt";
  const fs::path changed = dir.path() / "changed.txt";
  std::ofstream(changed, std::ios::binary) << read_text(file) << "x";
  const std::string key = read_text(kFixtures / "test-key.pub");
  const std::string prehashed = read_text(kFixtures / "signed-file.txt.minisig");
  const std::string whole_file = read_text(kFixtures / "signed-file.txt.legacy.minisig");
  // Drops the leading comment line, which leaves the key's line alone.
  const std::string key_line = key.substr(key.find('\n') + 1);
  auto key_bytes = *base64_decode(key_line.substr(0, key_line.find('\n')));
  // Byte 2 is the first of the key id. Flipping one bit there leaves the key itself intact, so the
  // id comparison alone has to refuse it.
  key_bytes[2] ^= 1;
  const std::string wrong_id = base64_encode(key_bytes.data(), key_bytes.size());

  struct Case {
    const char* name;
    fs::path file;
    std::string signature;
    std::string key;
    const char* error;  // nullptr: verifies
  };
  // With a changed trusted comment the signature of the file still holds, so the refusal must come
  // from the global signature. The foreign key shares the test key's id, so it passes the id
  // comparison and must fail in Ed25519 itself.
  const Case cases[] = {
      {"prehashed signature", file, prehashed, key, nullptr},
      {"whole-file signature", file, whole_file, key, nullptr},
      {"key line alone", file, prehashed, key_line, nullptr},
      {"changed file", changed, prehashed, key, kSignatureDoesNotVerify},
      {"changed file, whole-file signature", changed, whole_file, key, kSignatureDoesNotVerify},
      {"changed trusted comment", file,
       replace_line(prehashed, 2, "trusted comment: timestamp:1700000000\tfile:other.deb"), key,
       kSignatureDoesNotVerify},
      {"another key", file, prehashed, foreign_key_with_test_key_id(key), kSignatureDoesNotVerify},
      {"another key id", file, prehashed, wrong_id, kSignatureDoesNotVerify},
      {"no signature", file, "", key, kSignatureDoesNotVerify},
      {"not a signature", file, "untrusted comment: x\nnot base64\n", key, kSignatureDoesNotVerify},
      {"no key in this build", file, prehashed, "", "this build has no valid key"},
  };
  for (const auto& c : cases) {
    const auto verified = verify_installer_signature(c.file, c.signature, c.key);
    if (c.error == nullptr) {
      EXPECT_TRUE(verified.ok()) << c.name << ": " << verified.error();
    } else {
      ASSERT_FALSE(verified.ok()) << c.name;
      // Looks for a part of the message, because the text expected for a missing key is only its
      // beginning.
      EXPECT_NE(verified.error().find(c.error), std::string::npos)
          << c.name << ": " << verified.error();
    }
  }
}

}  // namespace
}  // namespace orvelline
