// The process's one SQLite connection behind one lock.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "page_sql_guard.h"
#include "result.h"
#include "sqlite_handle.h"
#include "statement_cache.h"

namespace orvelline {

// Opens `path` read-write (created when missing) and applies the four PRAGMAs.
Result<SqliteConnection> open_database(const std::string& path);

// Creates the data folder when missing and opens "orvelline.db" in it. The folder is the
// owner's alone (0700) and the database, its companions and its safety copies are 0600, from the
// first start; an older install is tightened here too.
Result<SqliteConnection> init_database(const std::filesystem::path& data_dir);

// Makes the database file and whatever lies beside it under its name (the write-ahead log, the
// shared memory, the safety copies) readable by the owner only.
void make_database_files_private(const std::filesystem::path& database);

class DbState {
 public:
  explicit DbState(SqliteConnection connection);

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

  // For bodies running under the lock: what the page's SQL may do, and its prepared statements.
  PageSqlGuard& guard() { return guard_; }
  StatementCache& statements() { return statements_; }

  // From any thread, when the program is closing: the statement running now and every later
  // page statement stop at once, so the worker finishes within moments.
  void stop_page_statements() { guard_.stop_all(); }

 private:
  std::optional<std::string> unusable_reason() const;
  void recover_after_failure();

  std::mutex mutex_;
  SqliteConnection connection_;
  bool poisoned_ = false;
  std::string closed_reason_;
  PageSqlGuard guard_;
  StatementCache statements_;
};

}  // namespace orvelline
