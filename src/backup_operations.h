// The plain database copy and the encrypted backups: db_backup_to, backup_create, backup_verify.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "backup_file.h"
#include "crypto/crypto_commands.h"
#include "db_state.h"
#include "result.h"

namespace orvelline {

// What the backup commands need of the running program.
struct BackupEnvironment {
  DbState* db = nullptr;
  std::filesystem::path data_dir;  // the key file's folder
  FieldKeyAccess keys;
};

struct BackupInfo {
  std::string path;
  std::uint64_t size_bytes = 0;
  std::string created_at;
  // Keys in the order the page expects: path, size_bytes, created_at.
  nlohmann::ordered_json to_json() const;
};

struct BackupVerification {
  std::string boutique_name;
  std::int64_t invoice_count = 0;
  std::int64_t stock_count = 0;
  std::int64_t customer_count = 0;
  std::string created_at;
  std::uint64_t size_bytes = 0;
  // valid (always true), boutique_name, invoice_count, stock_count, customer_count, created_at,
  // size_bytes.
  nlohmann::ordered_json to_json() const;
};

// Whole seconds since 1970 followed by "-00:00" (0 for a clock before 1970).
std::string timestamp_string();

// A plain, unencrypted copy of the live database at `path`, which must not exist yet.
Status backup_to_plain_copy(DbState& db, const std::string& path);

// Writes an encrypted backup of the live database, with the field keys inside its image.
Result<BackupInfo> create_backup(const BackupEnvironment& environment, const std::string& dest_path,
                                 const std::string& passphrase, BackupTimings* timings = nullptr);

// Opens a backup in memory, checks its image and says what it holds. Writes nothing to disk.
Result<BackupVerification> verify_backup(const std::string& source_path,
                                         const std::string& passphrase,
                                         BackupTimings* timings = nullptr);

// Reads the whole backup file: "Backup file does not exist: ...", "Failed to read backup file:
// ...".
Result<std::string> read_backup_file(const std::string& source_path);

// Runs `body` under the database lock; a lock that cannot be taken answers "Db lock error: ...".
template <class T>
Result<T> with_backup_lock(DbState& db, const std::function<Result<T>(sqlite3*)>& body) {
  bool ran = false;
  Result<T> result = db.with_connection<T>([&](sqlite3* connection) {
    ran = true;
    return body(connection);
  });
  if (!result && !ran) return Error{"Db lock error: " + result.error()};
  return result;
}

// The file of the live database's main schema.
Result<std::string> live_database_path(sqlite3* db);

}  // namespace orvelline
