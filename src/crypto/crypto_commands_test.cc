/*
 * Exercises the encryption commands end to end, from JSON arguments through the dispatcher to the
 * answer or error text. Each test gets its own temporary folder, key cache and dispatcher, so no
 * key carries over from one test to another. Whether the key file exists serves as evidence of
 * whether a command asked for the key.
 */
#include "crypto/crypto_commands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "crypto/key_file.h"
#include "test_support.h"

namespace orvelline {
namespace {

using nlohmann::json;

// The three commands through the dispatcher, with the key in the fallback file of a temporary
// data folder (the Secret Service cases are in field_key_store_test.cc).
class CryptoCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_crypto_commands(dispatcher_, FieldKeyAccess{{dir_.path(), std::nullopt}, &cache_});
  }
  Result<json> call(const char* name, const json& args) {
    return testing::answer_value(dispatcher_.dispatch(name, args));
  }
  // On failure it records the error and returns a marker text, so the caller's comparison fails as
  // well instead of reading a missing value.
  std::string text(const char* name, const json& args) {
    auto answer = call(name, args);
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer.ok() && answer->is_string() ? answer->get<std::string>() : "(not a text)";
  }
  // Returns a marker when the call unexpectedly succeeds, so comparing with an expected error text
  // fails visibly.
  std::string error(const char* name, const json& args) {
    auto answer = call(name, args);
    return answer.ok() ? "(no error)" : answer.error();
  }
  bool key_file_exists() const { return std::filesystem::exists(dir_.path() / kKeyFileName); }

  // Declared first and therefore destroyed last, so the folder outlives the cache and dispatcher
  // that work with it.
  testing::TempDir dir_;
  FieldKeyCache cache_;
  Dispatcher dispatcher_;
};

TEST_F(CryptoCommandsTest, SealsAndOpensFields) {
  const std::string envelope = text("encrypt_field", {{"plain", "Aadhaar 1234 5678 9012"}});
  EXPECT_TRUE(envelope.starts_with("v1:"));
  EXPECT_EQ(text("decrypt_field", {{"cipherText", envelope}}), "Aadhaar 1234 5678 9012");
  const std::string empty = text("encrypt_field", {{"plain", ""}});
  EXPECT_EQ(text("decrypt_field", {{"cipherText", empty}}), "");
  // Encryption does not look for the prefix, so an envelope can be sealed again, and one
  // decryption removes just the outer layer.
  const std::string twice = text("encrypt_field", {{"plain", envelope}});
  EXPECT_EQ(text("decrypt_field", {{"cipherText", twice}}), envelope);
}

TEST_F(CryptoCommandsTest, PlainTextNeverTouchesTheKey) {
  // "v1" lacks the colon, so it does not match the prefix and counts as plain text.
  for (const char* plain : {"", "ab", "Rahul", "v1"}) {
    EXPECT_EQ(text("decrypt_field", {{"cipherText", plain}}), plain);
  }
  EXPECT_FALSE(key_file_exists());
  // The prefix alone makes this an envelope, so the key is fetched, and created, before the empty
  // payload is found to be below 28 bytes.
  EXPECT_EQ(error("decrypt_field", {{"cipherText", "v1:"}}), "Ciphertext payload too short");
  EXPECT_TRUE(key_file_exists()) << "an envelope needs the key, made on first use";
}

TEST_F(CryptoCommandsTest, StatusNamesTheStoreOnEveryCall) {
  EXPECT_EQ(text("get_key_storage_status", json::object()), "file_fallback");
  EXPECT_TRUE(key_file_exists());
  EXPECT_EQ(text("get_key_storage_status", {{"extra", 1}}), "file_fallback");
}

TEST_F(CryptoCommandsTest, KeyErrorsAreAnsweredUnchanged) {
  std::ofstream(dir_.path() / kKeyFileName) << "%%%%";
  const std::string expected = "Invalid base64 in fallback key file: invalid character at offset 0";
  EXPECT_EQ(error("encrypt_field", {{"plain", "x"}}), expected);
  // AAAA decodes to 3 bytes and would be refused as too short, but the key is loaded first, so its
  // error is the one reported.
  EXPECT_EQ(error("decrypt_field", {{"cipherText", "v1:AAAA"}}), expected);
  EXPECT_EQ(error("get_key_storage_status", json::object()), expected);
}

// Covers an absent key, a key present with null, and a key differing only in case, which counts as
// absent. Arguments are checked before the command body runs, hence no key file at the end.
TEST_F(CryptoCommandsTest, RefusesMissingOrMistypedArguments) {
  EXPECT_EQ(error("encrypt_field", json::object()),
            "invalid args `plain` for command `encrypt_field`: command encrypt_field missing "
            "required key plain");
  EXPECT_EQ(error("decrypt_field", {{"cipherText", nullptr}}),
            "invalid args `cipherText` for command `decrypt_field`: invalid type: null, expected "
            "a string");
  EXPECT_EQ(error("decrypt_field", {{"ciphertext", "v1:"}}),
            "invalid args `cipherText` for command `decrypt_field`: command decrypt_field missing "
            "required key cipherText");
  EXPECT_FALSE(key_file_exists());
}

TEST_F(CryptoCommandsTest, FieldsSealedBeforeAnAdoptionStillOpen) {
  const std::string before = text("encrypt_field", {{"plain", "sealed under the first key"}});
  SecretBytes restored_key(32);
  restored_key.data()[0] = 42;
  // The adopted set lists no earlier keys, yet the first envelope must still open afterwards, so
  // this relies on `adopt` keeping the replaced key among the previous ones.
  ASSERT_TRUE(cache_.adopt({dir_.path(), std::nullopt}, FieldKeys{restored_key, {}}).ok());
  const std::string after = text("encrypt_field", {{"plain", "sealed under the restored key"}});
  EXPECT_EQ(text("decrypt_field", {{"cipherText", before}}), "sealed under the first key");
  EXPECT_EQ(text("decrypt_field", {{"cipherText", after}}), "sealed under the restored key");
  std::string tampered = after;
  // Index 10 is the eighth Base64 character after the 3-character prefix and holds the low bits of
  // payload byte 5, inside the nonce. The swap always changes it while the Base64 and length stay
  // valid, so only the tag check can fail.
  tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
  const std::string refused = error("decrypt_field", {{"cipherText", tampered}});
  EXPECT_TRUE(refused.starts_with("Decryption failed (integrity check failed): ")) << refused;
}

}  // namespace
}  // namespace orvelline
