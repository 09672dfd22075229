/*
 * Pins down the text form of a sealed field: "v1:" and then the Base64 of a 12-byte nonce, the
 * ciphertext and a 16-byte tag. Sealing under a fixed nonce is compared with known answers, while
 * encrypt_value, which must give a new envelope each time, is checked by opening what it sealed.
 * The other tests feed decrypt_value text without the prefix, which comes back unchanged, and
 * damaged envelopes, which must fail with a set message.
 */
#include "crypto/field_cipher.h"

#include <gtest/gtest.h>

#include "base64.h"

namespace orvelline {
namespace {

// Key 00 01 .. 1f and nonce a0 a1 .. ab, as the known-answer envelopes below were made by the
// WebCrypto of Node 20 (subtle.encrypt with AES-GCM, 128-bit tag).
SecretBytes test_key() {
  SecretBytes key(32);
  for (int i = 0; i < 32; ++i) key.data()[i] = static_cast<std::uint8_t>(i);
  return key;
}
// Twelve bytes fill exactly 16 Base64 characters, so each envelope below starts with
// "v1:oKGio6Slpqeoqaqr" and differs only after it.
const std::uint8_t kNonce[12] = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5,
                                 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab};

struct KnownAnswer {
  const char* plain;
  const char* envelope;
};
// With 28 bytes of nonce and tag the rows encode 28, 36, 48 and 49 bytes, so Base64 with and
// without padding is covered; the third text is 11 characters but 20 bytes of UTF-8.
const KnownAnswer kWebCryptoEnvelopes[] = {
    {"", "v1:oKGio6SlpqeoqaqrXGmWJa9Lk6D4IgoqYRnF0A=="},
    {"A1234567", "v1:oKGio6SlpqeoqaqrpylOHnH+NIiNw1tjFE/AILLnzdTna9VM"},
    {"Ünïcödé ₹ 🙂", "v1:oKGio6SlpqeoqaqrJYQS7uqowQkGpi7z5fh5/oAzwJKyMpp5L+cn7h7HmfABadiu"},
    {"passport P<IND1234567",
     "v1:oKGio6SlpqeoqaqrlnkPXjWkcMtCNbuaST7x7EOYbCalunXM4r8y3rLtMtTmn4wRaw=="},
};

TEST(FieldCipherTest, MatchesWebCryptoEnvelopesByteForByte) {
  const SecretBytes key = test_key();
  for (const auto& known : kWebCryptoEnvelopes) {
    auto sealed = seal_with_nonce(key, kNonce, known.plain);
    ASSERT_TRUE(sealed.ok()) << sealed.error();
    EXPECT_EQ(*sealed, known.envelope) << known.plain;
    auto opened = decrypt_value(key, known.envelope);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(*opened, known.plain);
  }
}

TEST(FieldCipherTest, FreshNonceForEverySeal) {
  const SecretBytes key = test_key();
  auto first = encrypt_value(key, "A1234567");
  auto second = encrypt_value(key, "A1234567");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(*decrypt_value(key, *first), "A1234567");
  EXPECT_EQ(*decrypt_value(key, *second), "A1234567");
  // An empty text gives the shortest envelope: 28 bytes, 40 Base64 characters.
  auto empty = encrypt_value(key, "");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->size(), 3u + 40u);
}

TEST(FieldCipherTest, SealsAnEnvelopeAgain) {
  const SecretBytes key = test_key();
  // A plain text that happens to look like an envelope is sealed like any other, so that one
  // decrypt_value call gives back exactly what went in.
  const std::string inner = kWebCryptoEnvelopes[1].envelope;
  auto outer = encrypt_value(key, inner);
  ASSERT_TRUE(outer.ok());
  EXPECT_NE(*outer, inner);
  EXPECT_EQ(*decrypt_value(key, *outer), inner);
}

TEST(FieldCipherTest, TextWithoutPrefixIsPlain) {
  const SecretBytes key = test_key();
  // The prefix must match exactly at the start: a capital V, a leading space or a missing colon
  // makes the text plain.
  for (const char* text : {"", "v1", "ab", "Rahul Mehta", "V1:oKGio6Slpqeo", " v1:abcd"}) {
    auto opened = decrypt_value(key, text);
    ASSERT_TRUE(opened.ok()) << text;
    EXPECT_EQ(*opened, text);
  }
}

TEST(FieldCipherTest, RefusesBadEnvelopes) {
  const SecretBytes key = test_key();
  std::string flipped = kWebCryptoEnvelopes[1].envelope;
  // Index 20 lies past the 3 prefix and 16 nonce characters, so this alters ciphertext ('y'
  // becomes 'A') while the Base64 stays valid and the tag check has to catch it.
  flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
  SecretBytes other_key = test_key();
  other_key.data()[0] ^= 1;
  // Sealing takes the bytes as they are, so this envelope passes the tag check and is refused only
  // after decryption.
  auto not_utf8 = seal_with_nonce(key, kNonce, std::string("ok\xff", 3));
  ASSERT_TRUE(not_utf8.ok());
  const std::string short_payload =
      "v1:" + base64_encode(std::string(27, 'x'));  // one byte short of nonce and tag

  struct Case {
    std::string envelope;
    const SecretBytes* key;
    std::string expected;  // the whole text, or its start when it ends with ": "
  };
  // Offsets in the messages count from after "v1:". The rows with a space and a stray '=' keep a
  // length of 40, since a wrong length would be reported first.
  const Case cases[] = {
      {"v1:", &key, "Ciphertext payload too short"},
      {short_payload, &key, "Ciphertext payload too short"},
      {"v1:oKGio6SlpqeoqaqrXGmWJa9Lk6D4IgoqYRnF0A", &key,
       "Invalid base64 in ciphertext: invalid length 38, not a multiple of 4"},
      {"v1:oKGio6Slpqeo qaqrXGmWJa9Lk6D4IgoqYRnF0A=", &key,
       "Invalid base64 in ciphertext: invalid character at offset 12"},
      {"v1:oKGio6Sl=qeoqaqrXGmWJa9Lk6D4IgoqYRnF0A==", &key,
       "Invalid base64 in ciphertext: invalid padding at offset 8"},
      {flipped, &key, "Decryption failed (integrity check failed): "},
      {kWebCryptoEnvelopes[1].envelope, &other_key, "Decryption failed (integrity check failed): "},
      {*not_utf8, &key,
       "Decrypted bytes not valid UTF-8: invalid utf-8 sequence of 1 bytes from index 2"},
  };
  for (const auto& c : cases) {
    auto opened = decrypt_value(*c.key, c.envelope);
    ASSERT_FALSE(opened.ok()) << c.envelope;
    if (c.expected.ends_with(": ")) {
      EXPECT_TRUE(opened.error().starts_with(c.expected)) << opened.error();
      EXPECT_GT(opened.error().size(), c.expected.size()) << "the cipher's reason follows";
    } else {
      EXPECT_EQ(opened.error(), c.expected);
    }
    EXPECT_EQ(opened.error().find("A1234567"), std::string::npos) << "no plain text in errors";
  }
}

}  // namespace
}  // namespace orvelline
