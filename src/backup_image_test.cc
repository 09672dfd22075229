/*
 * Exercises in-memory backup images with real SQLite data instead of mocks. A test builds its
 * source from SQL text or raw bytes, opens or summarizes it, and compares what comes back. Opening
 * an image and judging its content are separate steps here: MemoryImage may accept bytes that
 * quick_check then rejects, so tests that open one run both.
 */
#include "backup_image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvelline {
namespace {

// A script that fails is recorded as a test failure, but the connection is still returned, so the
// calling test runs on with whatever the script managed to create.
SqliteConnection memory_database(const char* sql) {
  sqlite3* raw = nullptr;
  sqlite3_open(":memory:", &raw);
  SqliteConnection db(raw);
  char* message = nullptr;
  if (sqlite3_exec(raw, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << message;
    sqlite3_free(message);
  }
  return db;
}

TEST(BackupImageTest, SummaryFallsBackWhereTheImageLacksSomething) {
  struct Case {
    const char* sql;
    ImageSummary expected;
  };
  // The settings table has no row and there is no customers table, so one case covers both an
  // empty table and a missing one.
  const char* kTables =
      "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
      "CREATE TABLE documents (id); CREATE TABLE stock_items (id);";
  // Missing tables count as 0, and the name falls back when its row is absent, is not JSON or
  // holds a number such as 42. An empty name is still a string, so the last case expects it to be
  // kept. In the full case 2 documents, 1 stock item and 3 customers give 2, 1, 3.
  const Case cases[] = {
      {"", {"Unknown Boutique", 0, 0, 0}},
      {kTables, {"Unknown Boutique", 0, 0, 0}},
      {"CREATE TABLE settings (key, value);"
       "INSERT INTO settings VALUES ('boutique_profile', '{\"name\": \"Maison Aurel\"}');"
       "CREATE TABLE documents (id); INSERT INTO documents VALUES (1), (2);"
       "CREATE TABLE stock_items (id); INSERT INTO stock_items VALUES (1);"
       "CREATE TABLE customers (id); INSERT INTO customers VALUES (1), (2), (3);",
       {"Maison Aurel", 2, 1, 3}},
      {"CREATE TABLE settings (key, value);"
       "INSERT INTO settings VALUES ('boutique_profile', '{\"name\": 42}');",
       {"Unknown Boutique", 0, 0, 0}},
      {"CREATE TABLE settings (key, value);"
       "INSERT INTO settings VALUES ('boutique_profile', 'not json');",
       {"Unknown Boutique", 0, 0, 0}},
      {"CREATE TABLE settings (key, value);"
       "INSERT INTO settings VALUES ('boutique_profile', '{\"name\": \"\"}');",
       {"", 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto db = memory_database(c.sql);
    const ImageSummary summary = summarize_image(db.get());
    EXPECT_EQ(summary.boutique_name, c.expected.boutique_name) << c.sql;
    EXPECT_EQ(summary.invoice_count, c.expected.invoice_count) << c.sql;
    EXPECT_EQ(summary.stock_count, c.expected.stock_count) << c.sql;
    EXPECT_EQ(summary.customer_count, c.expected.customer_count) << c.sql;
  }
}

// The serialized buffer belongs to the caller and must go back through sqlite3_free. Freeing it
// before the return relies on SecretBytes holding its own copy.
SecretBytes image_of(sqlite3* db) {
  sqlite3_int64 size = 0;
  unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
  SecretBytes image(data, static_cast<std::size_t>(size));
  sqlite3_free(data);
  return image;
}

TEST(BackupImageTest, KeysTravelInTheImageAndLeaveNoTrace) {
  auto source = memory_database(
      "CREATE TABLE customers (id, id_number); INSERT INTO customers VALUES (1, 'v1:x');");
  auto vacuumed = MemoryImage::vacuum_of(source.get());
  ASSERT_TRUE(vacuumed.ok()) << vacuumed.error();
  // Different first bytes keep the two keys unequal, so mixing up the current and the previous key
  // would fail the comparisons below.
  SecretBytes current(32);
  current.data()[0] = 1;
  SecretBytes earlier(32);
  earlier.data()[0] = 2;
  ASSERT_TRUE(vacuumed->embed_field_keys(FieldKeys{current, {earlier}}).ok());
  auto bytes = vacuumed->bytes();
  ASSERT_TRUE(bytes.ok());
  const SecretBytes image(bytes->data, bytes->size);

  // The second image is built from the bytes alone, so the keys can come back only by way of the
  // image itself.
  auto restored = MemoryImage::from_bytes(image);
  ASSERT_TRUE(restored.ok()) << restored.error();
  EXPECT_EQ(quick_check(restored->db()), "ok");
  auto keys = restored->take_field_keys();
  ASSERT_TRUE(keys.ok()) << keys.error();
  ASSERT_TRUE(keys->has_value());
  EXPECT_TRUE((*keys)->current == current);
  ASSERT_EQ((*keys)->previous.size(), 1u);
  EXPECT_TRUE((*keys)->previous[0] == earlier);

  auto after = restored->bytes();
  ASSERT_TRUE(after.ok());
  // The raw bytes are searched because deleted content can linger in a database's free pages,
  // where no query shows it. The explicit length matters, as the image contains zero bytes.
  const std::string_view left(reinterpret_cast<const char*>(after->data), after->size);
  EXPECT_EQ(left.find(field_key_text(current)), std::string_view::npos);
  EXPECT_EQ(left.find(field_key_text(earlier)), std::string_view::npos);
  EXPECT_EQ(left.find(kBackupKeysTable), std::string_view::npos);
  EXPECT_EQ(quick_check(restored->db()), "ok");
  // Taking the keys a second time succeeds with no value: an image without keys is not an error.
  auto none = restored->take_field_keys();
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

// An image copied from a database in write-ahead-log mode (not one "VACUUM INTO" wrote) opens too.
TEST(BackupImageTest, OpensAnImageMarkedForWriteAheadLog) {
  auto db = memory_database("CREATE TABLE t (x); INSERT INTO t VALUES (7);");
  SecretBytes image = image_of(db.get());
  // These two header bytes are SQLite's write and read format versions, and 2 in both marks
  // write-ahead-log mode.
  image.data()[18] = 2;
  image.data()[19] = 2;
  auto opened = MemoryImage::from_bytes(image);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(quick_check(opened->db()), "ok");
}

TEST(BackupImageTest, GarbageFailsTheQuickCheck) {
  SecretBytes garbage(4096);
  std::memset(garbage.data(), 'x', garbage.size());
  auto opened = MemoryImage::from_bytes(garbage);
  // Opening succeeds even on 4096 bytes of 'x', so a successful open proves nothing about the
  // content; callers need quick_check before they read.
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(quick_check(opened->db()), "failed");
}

}  // namespace
}  // namespace orvelline
