// What the page's SQL may not do, enforced by SQLite itself on the live connection: an authorizer
// that refuses statements which would reach files outside the page's scopes (ATTACH, DETACH,
// VACUUM INTO), change a setting of the connection (a PRAGMA write the page's own code does not
// make), call a function that deals in memory addresses or native code (fts3_tokenizer,
// load_extension) or take the transaction away from db_tx (BEGIN, COMMIT, ROLLBACK, SAVEPOINT,
// RELEASE); and a time budget
// that stops a statement that runs away, so no request can hold the one worker for ever.
//
// The host's own statements (db_tx's transaction, the path lookup, the backups) run while
// `HostStatements` is held and pass unchecked.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace orvelline {

class PageSqlGuard {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultBudget{30'000};

  // Installs the authorizer and the progress handler on `db`; the guard must outlive it.
  void install(sqlite3* db);

  // Around the preparation of the page's own text; only then are the statement kinds of the text
  // itself judged (a plain VACUUM runs a BEGIN of its own while it steps).
  void begin_prepare() {
    preparing_ = true;
    refused_.clear();
  }
  void end_prepare() { preparing_ = false; }

  // Starts the budget of one page statement.
  void arm() {
    deadline_ = Clock::now() + budget_;
    refused_.clear();
    stopped_reason_.reset();
  }
  void set_budget(std::chrono::milliseconds budget) { budget_ = budget; }

  // From any thread: every statement still running or started later stops at once.
  void stop_all() { stopping_ = true; }

  // The reason for the last refusal or stop, when the guard refused or stopped the statement
  // that just failed; replaces SQLite's bare "not authorized" or "interrupted".
  std::optional<std::string> explain(int sqlite_code) const;

  // Held by the host's own statements.
  class HostStatements {
   public:
    explicit HostStatements(PageSqlGuard& guard) : guard_(guard), was_(guard.trusted_) {
      guard_.trusted_ = true;
    }
    ~HostStatements() { guard_.trusted_ = was_; }
    HostStatements(const HostStatements&) = delete;
    HostStatements& operator=(const HostStatements&) = delete;

   private:
    PageSqlGuard& guard_;
    bool was_;
  };

 private:
  static int authorize(void* self, int action, const char* first, const char* second,
                       const char* database, const char* trigger);
  static int progress(void* self);
  // The refusal for one action of the page's SQL, or nothing when it may run.
  std::optional<std::string> refusal(int action, const char* first, const char* second) const;

  bool trusted_ = false;
  bool preparing_ = false;
  std::string refused_;
  std::optional<std::string> stopped_reason_;
  std::chrono::milliseconds budget_ = kDefaultBudget;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::atomic<bool> stopping_{false};
};

// The refusal for a PRAGMA `name` set to `value`, or nothing when the write is one the page's own
// code makes (foreign_keys=ON, journal_mode=WAL, ...). Reading a PRAGMA (no value, or a value
// that names what to read, as table_info(t)) is always allowed.
std::optional<std::string> pragma_write_refusal(const std::string& name, const char* value);

// The refusal for calling the built-in function `name`, or nothing when the page may call it.
std::optional<std::string> function_refusal(const char* name);

}  // namespace orvelline
