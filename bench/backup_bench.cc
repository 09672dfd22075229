// Times backup_create, backup_verify and backup_restore on a database of about 100 MB (or the
// size in MB given as the first argument) and prints where the time goes: key derivation,
// "VACUUM INTO", encryption and decryption, file reads and writes, the image check and the swap.
//
// Beside them it prints the floor, what any encrypted copy costs at least ("VACUUM INTO" a file,
// the key derivation and AES-256-GCM over the image), with each command's ratio to it, and the
// longest wait of a "SELECT 1" sent while the backup is made.
//
// Usage: build/backup_bench [megabytes]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "backup_restore.h"
#include "bench_support.h"
#include "crypto/private_file.h"
#include "db_state.h"
#include "sql_commands.h"

namespace {

using orvelline::BackupTimings;
using orvelline::bench::seconds_since;

// Rows of about 2 KB, like documents with their JSON records, until the file has `megabytes`.
bool fill_database(orvelline::DbState& db, int megabytes) {
  const int rows = megabytes * 512;
  const std::string sql =
      "CREATE TABLE documents (id INTEGER PRIMARY KEY, number TEXT, items_json TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(rows) +
      ") INSERT INTO documents SELECT i, 'INV-' || i, hex(randomblob(1000)) FROM n;"
      "PRAGMA wal_checkpoint(TRUNCATE);";
  return orvelline::bench::run_sql(db, sql);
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

// "VACUUM INTO" a file, read it, derive the key and seal it: the least an encrypted copy costs.
double floor_seconds(orvelline::DbState& db, const std::filesystem::path& folder,
                     const std::string& passphrase) {
  const std::string copy = (folder / "floor.db").string();
  const auto start = std::chrono::steady_clock::now();
  auto vacuumed =
      db.with_connection<orvelline::Unit>([&](sqlite3* live) -> orvelline::Result<orvelline::Unit> {
        orvelline::PageSqlGuard::HostStatements host(db.guard());
        const std::string sql = "VACUUM INTO '" + copy + "'";
        if (sqlite3_exec(live, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
          return orvelline::Error{sqlite3_errmsg(live)};
        }
        return orvelline::Unit{};
      });
  auto image = orvelline::read_whole_file(copy);
  if (!vacuumed || !image) return 0;
  auto sealed = orvelline::seal_backup(reinterpret_cast<const std::uint8_t*>(image->data()),
                                       image->size(), passphrase);
  const double seconds = seconds_since(start);
  std::filesystem::remove(copy);
  return sealed ? seconds : 0;
}

// Sends "SELECT 1" every 10 ms from another thread while `body` runs; answers the longest wait.
template <class Body>
double longest_select_wait(orvelline::DbState& db, Body body) {
  std::atomic<bool> done{false};
  double longest = 0;
  std::thread asker([&] {
    while (!done) {
      const auto start = std::chrono::steady_clock::now();
      (void)orvelline::db_query(db, "SELECT 1", nlohmann::json::array());
      longest = std::max(longest, seconds_since(start));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  body();
  done = true;
  asker.join();
  return longest;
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
      const double floor = floor_seconds(db, folder, passphrase);
      double create = 0;
      double restore = 0;
      bool ok = false;
      const double wait = longest_select_wait(db, [&] {
        const auto start = std::chrono::steady_clock::now();
        ok = timed("create", [&](BackupTimings* t) {
          return orvelline::create_backup(environment, backup, passphrase, t);
        });
        create = seconds_since(start);
      });
      ok = ok && timed("verify", [&](BackupTimings* t) {
             return orvelline::verify_backup(backup, passphrase, t);
           });
      const auto restore_start = std::chrono::steady_clock::now();
      ok = ok && timed("restore", [&](BackupTimings* t) {
             return orvelline::restore_backup(environment, backup, passphrase, t);
           });
      restore = seconds_since(restore_start);
      std::printf("floor    %7.3f s  (VACUUM INTO + key derivation + AES-256-GCM)\n", floor);
      if (floor > 0) {
        std::printf("ratios   create %.2fx  restore %.2fx the floor\n", create / floor,
                    restore / floor);
      }
      std::printf("longest SELECT 1 wait during create: %.1f ms\n", wait * 1000);
      status = ok ? 0 : 1;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
