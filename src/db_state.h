// The process's one SQLite connection behind one lock.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "result.h"
#include "sqlite_handle.h"

namespace orvelline {

// Opens `path` read-write (created when missing) and applies the four PRAGMAs.
Result<SqliteConnection> open_database(const std::string& path);

// Creates the data folder when missing and opens "orvelline.db" in it.
Result<SqliteConnection> init_database(const std::filesystem::path& data_dir);

class DbState {
 public:
  explicit DbState(SqliteConnection connection) : connection_(std::move(connection)) {}

  // Runs `body` with the open connection while holding the lock. Answers the body's result, or
  // the lock's own error when the lock is broken or the connection is closed. A transaction the
  // body leaves open (a failed COMMIT, an exception) is rolled back; when even that fails the
  // lock is marked broken.
  template <class T>
  Result<T> with_connection(const std::function<Result<T>(sqlite3*)>& body) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto refusal = unusable_reason()) return Error{*refusal};
    try {
      Result<T> result = body(connection_.get());
      // No request may leave a transaction open for the next one.
      recover_after_failure();
      return result;
    } catch (const std::exception& e) {
      recover_after_failure();
      return Error{std::string("Command failed unexpectedly: ") + e.what()};
    }
  }

  // For the restore: closes the connection, runs `swap` on the closed file, then opens `path`
  // again. When reopening fails the state holds no connection and every command says why.
  Status replace_file(const std::string& path, const std::function<Status()>& swap_while_closed);

  // Leaves an open transaction that a failed COMMIT or a faulty body left behind.
  static void rollback_if_open(sqlite3* db);

 private:
  std::optional<std::string> unusable_reason() const;
  void recover_after_failure();

  std::mutex mutex_;
  SqliteConnection connection_;
  bool poisoned_ = false;
  std::string closed_reason_;
};

}  // namespace orvelline
