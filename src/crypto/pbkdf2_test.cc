/*
 * Checks the key derivation against fixed results from outside this code: published vectors for
 * the bare function, and Node's output for `derive_backup_key`. `hex` turns the derived bytes into
 * text so that a mismatch prints readably.
 */
#include "crypto/pbkdf2.h"

#include <gtest/gtest.h>

#include "backup_file.h"

namespace orvelline {
namespace {

std::string hex(const SecretBytes& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // High half first, as in the expected texts: 0x4d gives '4', then 'd'.
    out += "0123456789abcdef"[bytes.data()[i] >> 4];
    out += "0123456789abcdef"[bytes.data()[i] & 15];
  }
  return out;
}

const std::uint8_t* bytes_of(const char* text) {
  return reinterpret_cast<const std::uint8_t*>(text);
}

TEST(Pbkdf2Test, Rfc7914Vectors) {
  // 64 bytes are two SHA-256 outputs, so the joining of derived blocks is tested as well as the
  // first block.
  EXPECT_EQ(hex(pbkdf2_hmac_sha256("passwd", bytes_of("salt"), 4, 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(hex(pbkdf2_hmac_sha256("Password", bytes_of("NaCl"), 4, 80000, 64)),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// The backup key with its 600,000 rounds, against Node's crypto.pbkdf2Sync: the pass phrase is
// taken exactly as typed, so surrounding blanks give another key.
TEST(Pbkdf2Test, BackupKeyMatchesNode) {
  std::uint8_t salt[16];
  // Gives 0, 7, 14 up to 105: distinct bytes, so a salt read in the wrong order or cut short would
  // change the key.
  for (int i = 0; i < 16; ++i) salt[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(hex(derive_backup_key("correct horse battery staple", salt)),
            "470f8fffd579f98409330021f2718e03db52237d4782ffbbb33119fe23b102df");
  EXPECT_EQ(hex(derive_backup_key(" correct horse battery staple ", salt)),
            "04b15d53e6598162a92a4cb75afc17ec710c22c898cde42900a27667ba7d92ea");
}

}  // namespace
}  // namespace orvelline
