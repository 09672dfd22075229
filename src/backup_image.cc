/*
 * Makes and uses database images that live in memory. An image comes from a vacuum of the live
 * database, from a stepwise copy into an empty one, or from a backup's decrypted bytes. For a
 * backup, the field keys are embedded before the image's bytes are taken for sealing; after
 * opening one, they are read out and their table is dropped. The free functions at the end only
 * query a connection, to check and summarise it.
 */
#include "backup_image.h"

#include <atomic>
#include <cstring>
#include <nlohmann/json.hpp>

#include "crypto/openssl_support.h"

namespace orvelline {
namespace {

// SQLite's file header: bytes 18 and 19 are 2 in a write-ahead-log database, which an in-memory
// database cannot open; 1 (rollback journal) reads the same pages.
constexpr std::size_t kWriteVersionOffset = 18;
constexpr std::size_t kReadVersionOffset = 19;

// Runs one or more statements and stops at the first failure. The message SQLite allocates is
// copied before it is freed; without one, the connection's own text is used.
Status run(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : sqlite_message(db);
    sqlite3_free(message);
    return Error{text};
  }
  return ok_status();
}

Result<SqliteConnection> open_memory(const std::string& uri) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
  const int rc = sqlite3_open_v2(uri.c_str(), &raw, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails, and it must be closed, so it gets
  // its owner before the result is checked.
  SqliteConnection connection(raw);
  if (rc != SQLITE_OK) return Error{sqlite_message(raw)};
  return connection;
}

// A name no other in-memory database of this process uses; it holds nothing secret.
Result<std::string> private_memory_uri() {
  static std::atomic<unsigned> counter{0};
  std::uint8_t random[8];
  if (auto drawn = fill_random(random, sizeof random); !drawn) return Error{drawn.error()};
  // The leading slash matters: the memdb file system shares a database between connections of one
  // process only when its name starts with "/". The counter keeps names apart within the process,
  // and each random byte adds one hex digit.
  std::string name = "file:/orvelline-image-" + std::to_string(counter++) + "-";
  for (std::uint8_t byte : random) name += "0123456789abcdef"[byte >> 4];
  return name + "?vfs=memdb";
}

Result<SqliteStatement> prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite_message(db)};
  }
  return SqliteStatement(raw);
}

// Any failure, such as a missing table, counts as 0 rows, so an image with another schema can
// still be summarised.
std::int64_t count_rows(sqlite3* db, const char* sql) {
  auto stmt = prepare(db, sql);
  if (!stmt || sqlite3_step(stmt->get()) != SQLITE_ROW) return 0;
  return sqlite3_column_int64(stmt->get(), 0);
}

std::string boutique_name(sqlite3* db) {
  constexpr char kUnknown[] = "Unknown Boutique";
  auto stmt = prepare(db, "SELECT value FROM settings WHERE key = 'boutique_profile'");
  if (!stmt || sqlite3_step(stmt->get()) != SQLITE_ROW) return kUnknown;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
  if (text == nullptr) return kUnknown;
  // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
  // falls to the default. {"name":"Rose"} gives Rose, while {"name":5} gives the default.
  const auto profile = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!profile.is_object()) return kUnknown;
  const auto name = profile.find("name");
  if (name == profile.end() || !name->is_string()) return kUnknown;
  return name->get<std::string>();
}

bool has_table(sqlite3* db, const char* name) {
  auto stmt = prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
  if (!stmt) return false;
  // SQLITE_STATIC makes no copy; the name outlives the statement, which ends with this function.
  sqlite3_bind_text(stmt->get(), 1, name, -1, SQLITE_STATIC);
  return sqlite3_step(stmt->get()) == SQLITE_ROW;
}

}  // namespace

Result<MemoryImage> MemoryImage::vacuum_of(sqlite3* live) {
  auto uri = private_memory_uri();
  if (!uri) return Error{uri.error()};
  // The in-memory database lives while a connection to it is open: open it before the copy.
  auto connection = open_memory(*uri);
  if (!connection) return Error{connection.error()};
  auto stmt = prepare(live, "VACUUM INTO ?1");
  if (!stmt) return Error{stmt.error()};
  // The name is a URI, so the live connection must have URI filenames enabled; otherwise SQLite
  // takes it as a plain file name.
  sqlite3_bind_text(stmt->get(), 1, uri->c_str(), -1, SQLITE_TRANSIENT);
  // SQLite refuses a VACUUM inside an open transaction, and the error text then comes from the
  // live connection, which runs the statement.
  if (sqlite3_step(stmt->get()) != SQLITE_DONE) return Error{sqlite_message(live)};
  return MemoryImage(std::move(*connection));
}

Result<MemoryImage> MemoryImage::empty() {
  // A plain in-memory database: it reads a copied first page that still says "write-ahead log"
  // as an ordinary database, where a named in-memory one could not open it.
  auto connection = open_memory(":memory:");
  if (!connection) return Error{connection.error()};
  return MemoryImage(std::move(*connection));
}

// Copies the image into memory from SQLite's own allocator, which sqlite3_deserialize needs in
// order to free or grow it.
Result<MemoryImage> MemoryImage::from_bytes(const SecretBytes& image) {
  auto buffer = ImageBuffer::allocate(image.size());
  if (!buffer) return Error{buffer.error()};
  std::memcpy(buffer->data(), image.data(), image.size());
  return from_buffer(std::move(*buffer));
}

Result<MemoryImage> MemoryImage::from_buffer(ImageBuffer image) {
  auto connection = open_memory(":memory:");
  if (!connection) return Error{connection.error()};
  const auto size = static_cast<sqlite3_int64>(image.size());
  std::uint8_t* buffer = image.data();
  // The size test keeps both offsets inside the buffer; a shorter image is passed on untouched for
  // SQLite to judge.
  if (image.size() > kReadVersionOffset && buffer[kWriteVersionOffset] == 2 &&
      buffer[kReadVersionOffset] == 2) {
    buffer[kWriteVersionOffset] = 1;
    buffer[kReadVersionOffset] = 1;
  }
  // SQLite owns the buffer from here, also when deserializing fails.
  const int rc =
      sqlite3_deserialize(connection->get(), "main", image.release(), size, size,
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  if (rc != SQLITE_OK) return Error{sqlite_message(connection->get())};
  return MemoryImage(std::move(*connection));
}

// Gives up a copy that is still under way. The target connection must still be open here, so it
// has to outlive this object.
StepwiseCopy::~StepwiseCopy() {
  if (backup_ != nullptr) sqlite3_backup_finish(backup_);
}

Result<bool> StepwiseCopy::step(sqlite3* source) {
  // The backup starts with the first step, and later steps go on with it, so each call must pass
  // the same source. A 600-page source takes three steps of 256, 256 and 88 pages, answering
  // false, false and true.
  if (backup_ == nullptr) {
    backup_ = sqlite3_backup_init(target_, "main", source, "main");
    if (backup_ == nullptr) return Error{sqlite_message(target_)};
  }
  const int rc = sqlite3_backup_step(backup_, kPagesPerStep);
  // Busy and locked are not failures: the copy keeps its place and the caller may step again
  // later.
  if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return false;
  if (rc != SQLITE_DONE) {
    sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    return Error{sqlite_message(target_)};
  }
  // Finishing can still report an error, so the copy counts as complete only after this call. The
  // pointer is cleared either way, and another step would start a new copy.
  const int finished = sqlite3_backup_finish(backup_);
  backup_ = nullptr;
  if (finished != SQLITE_OK) return Error{sqlite_message(target_)};
  return true;
}

Result<ImageBytes> MemoryImage::bytes() {
  // Wipes and frees the copy from an earlier call first, so pointers handed out then are no longer
  // valid.
  copy_ = PageCopy();
  sqlite3_int64 size = 0;
  // Asks for SQLite's own memory first, which this object must not free. Null means there is no
  // single block to point to, and the second call then makes a copy that copy_ owns.
  unsigned char* data = sqlite3_serialize(db(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
  if (data == nullptr) {
    data = sqlite3_serialize(db(), "main", &size, 0);
    // Null with a size of 0 is passed on as an empty result rather than an error.
    if (data == nullptr && size != 0) return Error{sqlite_message(db())};
    copy_ = PageCopy(data, static_cast<std::size_t>(size));
  }
  return ImageBytes{data, static_cast<std::size_t>(size)};
}

Status MemoryImage::embed_field_keys(const FieldKeys& keys) {
  // Dropping first makes the call repeatable: a second one replaces the keys instead of adding to
  // them.
  const std::string create = std::string("DROP TABLE IF EXISTS ") + kBackupKeysTable +
                             "; CREATE TABLE " + kBackupKeysTable +
                             " (role TEXT NOT NULL, key_base64 TEXT NOT NULL);";
  if (auto made = run(db(), create.c_str()); !made) return made;
  const std::string insert =
      std::string("INSERT INTO ") + kBackupKeysTable + " (role, key_base64) VALUES (?1, ?2)";
  auto stmt = prepare(db(), insert.c_str());
  if (!stmt) return Error{stmt.error()};
  auto add = [&](const char* role, const SecretBytes& key) -> Status {
    std::string text = field_key_text(key);
    WipeOnExit wipe(text);
    // A statement that has been stepped refuses new bindings until it is reset; for the first key
    // this does nothing.
    sqlite3_reset(stmt->get());
    sqlite3_bind_text(stmt->get(), 1, role, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt->get(), 2, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt->get()) != SQLITE_DONE) return Error{sqlite_message(db())};
    // The binding points into the key text, which is wiped on return, so it is released first.
    sqlite3_clear_bindings(stmt->get());
    return ok_status();
  };
  if (auto added = add("current", keys.current); !added) return added;
  for (const auto& key : keys.previous) {
    if (auto added = add("previous", key); !added) return added;
  }
  return ok_status();
}

Result<std::optional<FieldKeys>> MemoryImage::take_field_keys() {
  // An image without the table is normal and no error.
  if (!has_table(db(), kBackupKeysTable)) return std::optional<FieldKeys>();
  const std::string select = std::string("SELECT role, key_base64 FROM ") + kBackupKeysTable;
  std::optional<FieldKeys> keys;
  std::vector<SecretBytes> previous;
  {
    // The inner block ends this statement before the drop below, because SQLite will not drop a
    // table that a statement is still reading.
    auto stmt = prepare(db(), select.c_str());
    if (!stmt) return Error{stmt.error()};
    while (sqlite3_step(stmt->get()) == SQLITE_ROW) {
      const auto* role = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 1));
      if (role == nullptr || text == nullptr) continue;
      auto key = field_key_from_text(text);
      if (!key) continue;
      // The first readable "current" row wins; every other readable row counts as previous. Rows
      // current A, current B and previous C give A as current, with B and C passed on as previous.
      if (std::strcmp(role, "current") == 0 && !keys) {
        keys.emplace();
        keys->current = std::move(*key);
      } else {
        previous.push_back(std::move(*key));
      }
    }
  }
  // Without a readable current key the previous ones are discarded and the answer is nullopt, yet
  // the table is still dropped.
  if (keys) keys->previous = distinct_previous(keys->current, std::move(previous));
  // Zeroed pages, so the key texts do not linger in the image that becomes the live database.
  const std::string drop =
      std::string("PRAGMA secure_delete = ON; DROP TABLE ") + kBackupKeysTable + ";";
  // secure_delete has to be switched on before the drop, as it affects only pages freed
  // afterwards.
  if (auto dropped = run(db(), drop.c_str()); !dropped) return Error{dropped.error()};
  return keys;
}

std::string quick_check(sqlite3* db) {
  auto stmt = prepare(db, "PRAGMA quick_check;");
  // Only the first row is read: "ok" for a sound database, otherwise the first problem found.
  if (!stmt || sqlite3_step(stmt->get()) != SQLITE_ROW) return "failed";
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0));
  return text != nullptr ? text : "failed";
}

// Each value is read on its own, so one missing table leaves the others intact.
ImageSummary summarize_image(sqlite3* db) {
  ImageSummary summary;
  summary.boutique_name = boutique_name(db);
  summary.invoice_count = count_rows(db, "SELECT COUNT(*) FROM documents;");
  summary.stock_count = count_rows(db, "SELECT COUNT(*) FROM stock_items;");
  summary.customer_count = count_rows(db, "SELECT COUNT(*) FROM customers;");
  return summary;
}

}  // namespace orvelline
