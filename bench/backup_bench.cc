// Times backup_create, backup_verify and backup_restore on a database of about 100 MB (or the
// size in MB given as the first argument) and prints where the time goes: key derivation,
// "VACUUM INTO", encryption and decryption, file reads and writes, the image check and the swap.
//
// Usage: build/backup_bench [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "backup_restore.h"
#include "db_state.h"

namespace {

using orvelline::BackupTimings;

// Rows of about 2 KB, like documents with their JSON records, until the file has `megabytes`.
bool fill_database(orvelline::DbState& db, int megabytes) {
  const int rows = megabytes * 512;
  const std::string sql =
      "CREATE TABLE documents (id INTEGER PRIMARY KEY, number TEXT, items_json TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(rows) +
      ") INSERT INTO documents SELECT i, 'INV-' || i, hex(randomblob(1000)) FROM n;"
      "PRAGMA wal_checkpoint(TRUNCATE);";
  auto done =
      db.with_connection<orvelline::Unit>([&](sqlite3* live) -> orvelline::Result<orvelline::Unit> {
        char* message = nullptr;
        if (sqlite3_exec(live, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
          std::string text = message != nullptr ? message : "unknown";
          sqlite3_free(message);
          return orvelline::Error{text};
        }
        return orvelline::Unit{};
      });
  if (!done) std::fprintf(stderr, "filling the database failed: %s\n", done.error().c_str());
  return done.ok();
}

void report(const char* name, double total, const BackupTimings& t) {
  const double known = t.key_derivation + t.vacuum + t.cipher + t.file_io + t.image_check + t.swap;
  std::printf(
      "%-8s %7.3f s  key %6.3f  vacuum %6.3f  cipher %6.3f  io %6.3f  check %6.3f  "
      "swap %6.3f  other %6.3f\n",
      name, total, t.key_derivation, t.vacuum, t.cipher, t.file_io, t.image_check, t.swap,
      total - known);
}

template <class Body>
bool timed(const char* name, Body body) {
  BackupTimings timings;
  const auto start = std::chrono::steady_clock::now();
  auto result = body(&timings);
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!result) {
    std::fprintf(stderr, "%s failed: %s\n", name, result.error().c_str());
    return false;
  }
  report(name, total, timings);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvelline-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path folder = pattern;
  int status = 1;
  {
    auto connection = orvelline::init_database(folder);
    if (!connection) {
      std::fprintf(stderr, "%s\n", connection.error().c_str());
      return 1;
    }
    orvelline::DbState db(std::move(connection.value()));
    orvelline::FieldKeyCache cache;
    const orvelline::BackupEnvironment environment{
        &db, folder, orvelline::FieldKeyAccess{{folder, std::nullopt}, &cache}};
    if (fill_database(db, megabytes)) {
      const auto size = std::filesystem::file_size(folder / "orvelline.db");
      std::printf(
          "database: %.1f MB. Seconds per step (vacuum: VACUUM INTO and copying the image\n"
          "out of SQLite, or the safety copy; swap: key adoption, close, rename, reopen)\n",
          static_cast<double>(size) / 1e6);
      const std::string backup = (folder / "bench.ovbackup").string();
      const std::string passphrase = "bench pass phrase";
      const bool ok = timed("create",
                            [&](BackupTimings* t) {
                              return orvelline::create_backup(environment, backup, passphrase, t);
                            }) &&
                      timed("verify",
                            [&](BackupTimings* t) {
                              return orvelline::verify_backup(backup, passphrase, t);
                            }) &&
                      timed("restore", [&](BackupTimings* t) {
                        return orvelline::restore_backup(environment, backup, passphrase, t);
                      });
      status = ok ? 0 : 1;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
