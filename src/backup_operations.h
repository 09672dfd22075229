// The plain database copy and the encrypted backups: db_backup_to, backup_create, backup_verify.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "backup_file.h"
#include "crypto/crypto_commands.h"
#include "db_state.h"
#include "fs_scope.h"
#include "result.h"

namespace orvelline {

// What the backup commands need of the running program.
struct BackupEnvironment {
  DbState* db = nullptr;
  std::filesystem::path data_dir;  // the key file's folder
  FieldKeyAccess keys;
  // The page's file scope (with what the user picked in the program's dialogs): backups are
  // written and read only there. Null only for the host's own tools, which no page drives.
  const FsScope* scope = nullptr;
};

// The canonical path the page may have a backup command use, or the refusal naming the command.
Result<std::filesystem::path> backup_path_for_page(const BackupEnvironment& environment,
                                                   const char* command, const std::string& path);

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
Status backup_to_plain_copy(const BackupEnvironment& environment, const std::string& path);

// "VACUUM INTO" a new file at `path` (which must not exist) with owner-only access; a failed
// copy is removed. The caller holds the database lock. Fails with the system's or SQLite's text.
Status vacuum_into_private_file(sqlite3* db, const std::string& path);

// Writes an encrypted backup of the live database, with the field keys inside its image.
Result<BackupInfo> create_backup(const BackupEnvironment& environment, const std::string& dest_path,
                                 const std::string& passphrase, BackupTimings* timings = nullptr);

// Opens a backup in memory, checks its image and says what it holds. Writes nothing to disk.
Result<BackupVerification> verify_backup(const std::string& source_path,
                                         const std::string& passphrase,
                                         BackupTimings* timings = nullptr);

// The decrypted image of the backup file at `source_path`: "Backup file does not exist: ...",
// "Failed to read backup file: ..." (also for anything but a regular file, such as a pipe or a
// device, which could never end), then the reader's own refusals.
Result<ImageBuffer> read_backup_image(const std::string& source_path, const std::string& passphrase,
                                      const BackupReaderTexts& texts, BackupTimings* timings,
                                      std::uint64_t* file_size = nullptr);

// Removes what an interrupted backup left in `folder`: files named "<name>.ovbackup.tmp-XXXXXX"
// (or "<dest name>.tmp-XXXXXX"), the program's own naming for a backup being written.
void sweep_partial_backups(const std::filesystem::path& folder, const std::string& dest_name);

// Runs `body` under the database lock; a lock that cannot be taken answers "Db lock error: ...".
template <class T>
Result<T> with_backup_lock(DbState& db, const std::function<Result<T>(sqlite3*)>& body) {
  bool ran = false;
  Result<T> result = db.with_connection<T>([&](sqlite3* connection) {
    ran = true;
    PageSqlGuard::HostStatements host(db.guard());
    return body(connection);
  });
  if (!result && !ran) return Error{"Db lock error: " + result.error()};
  return result;
}

// The file of the live database's main schema.
Result<std::string> live_database_path(sqlite3* db);

}  // namespace orvelline
