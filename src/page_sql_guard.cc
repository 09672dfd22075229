#include "page_sql_guard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace orvelline {
namespace {

// How many virtual-machine steps pass between two looks at the clock.
constexpr int kProgressInterval = 10'000;

std::string lower(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folded;
}

// The PRAGMA writes the page may make, with the values it may write; everything else may be read
// but not set. Settings such as hard_heap_limit, max_page_count, locking_mode, mmap_size or
// trusted_schema would hold for the rest of the run and can leave every later write failing or
// switch off a protection, so a setting is writable only when the page's own code writes it.
struct AllowedPragmaWrite {
  const char* name;
  // The values it may be set to, lower case; empty: any value.
  std::array<const char*, 4> values;
};

constexpr AllowedPragmaWrite kAllowedWrites[] = {
    // The safeguards that protect committed bills, each only to the value that keeps it on: the
    // write-ahead log and full syncs (durability), foreign keys and CHECK constraints
    // (integrity), a read-only schema and a writable connection.
    {"journal_mode", {"wal"}},
    {"synchronous", {"full", "2", "extra", "3"}},
    {"foreign_keys", {"on", "1", "true", "yes"}},
    {"writable_schema", {"off", "0", "false", "no"}},
    {"query_only", {"off", "0", "false", "no"}},
    {"ignore_check_constraints", {"off", "0", "false", "no"}},
    {"busy_timeout", {"5000"}},
    // Writing the log back before an update hands the program over.
    {"wal_checkpoint", {"full"}},
    {"user_version", {}},
};

// PRAGMAs whose argument only names what to read (a table, an index, how many problems to list).
constexpr const char* kReadsWithArgument[] = {
    "table_info", "table_xinfo",      "table_list",        "index_info",      "index_xinfo",
    "index_list", "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check",
};

struct RefusedFunction {
  const char* name;
  const char* why;
};

// The built-in functions of this SQLite build that hand out or take an address in the program's
// memory or load a file of native code: with an address and a function pointer of its choosing
// (fts3_tokenizer's register form, even with the address bound as a parameter) a page could make
// the program run any code. Every other built-in only computes on values.
constexpr RefusedFunction kRefusedFunctions[] = {
    {"fts3_tokenizer", "it reads and registers tokenizers by their address in memory"},
    {"load_extension", "it loads native code from a file"},
    {"fts5", "it hands out the address of the full-text engine"},
};

std::string transaction_refusal(const char* word) {
  return std::string(word != nullptr ? word : "Transaction control") +
         " is refused: db_tx owns the transaction; send its statements without BEGIN, COMMIT, "
         "ROLLBACK or SAVEPOINT";
}

}  // namespace

std::optional<std::string> pragma_write_refusal(const std::string& name, const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string pragma = lower(name);
  for (const char* read : kReadsWithArgument) {
    if (pragma == read) return std::nullopt;
  }
  const std::string wanted = lower(value);
  for (const auto& allowed : kAllowedWrites) {
    if (pragma != allowed.name) continue;
    const bool any_value = allowed.values[0] == nullptr;
    for (const char* one : allowed.values) {
      if (one != nullptr && wanted == one) return std::nullopt;
    }
    if (any_value) return std::nullopt;
  }
  return "PRAGMA " + pragma + "=" + value +
         " is refused: the page may read this setting but not change it";
}

std::optional<std::string> function_refusal(const char* name) {
  const std::string function = lower(name != nullptr ? name : "");
  for (const auto& refused : kRefusedFunctions) {
    if (function == refused.name) {
      return "The function " + function + "() is refused: " + refused.why;
    }
  }
  return std::nullopt;
}

void PageSqlGuard::install(sqlite3* db) {
  sqlite3_set_authorizer(db, &PageSqlGuard::authorize, this);
  sqlite3_progress_handler(db, kProgressInterval, &PageSqlGuard::progress, this);
}

std::optional<std::string> PageSqlGuard::refusal(int action, const char* first,
                                                 const char* second) const {
  switch (action) {
    case SQLITE_ATTACH:
      // While a plain VACUUM steps it attaches a nameless temporary database of its own; a
      // file name there means VACUUM INTO.
      if (preparing_)
        return std::string("ATTACH is refused: the page may not open other database files");
      if (first != nullptr && first[0] != '\0') {
        return std::string("VACUUM INTO is refused: the page may not copy the database to a file");
      }
      return std::nullopt;
    case SQLITE_DETACH:
      return std::string("DETACH is refused: the page may not detach databases");
    case SQLITE_PRAGMA:
      return pragma_write_refusal(first != nullptr ? first : "", second);
    case SQLITE_TRANSACTION:
      if (preparing_) return transaction_refusal(first);
      return std::nullopt;
    case SQLITE_SAVEPOINT:
      if (preparing_) return transaction_refusal("SAVEPOINT");
      return std::nullopt;
    case SQLITE_FUNCTION:
      // The function's name comes second; the first is always null.
      return function_refusal(second);
    default:
      return std::nullopt;
  }
}

int PageSqlGuard::authorize(void* self, int action, const char* first, const char* second,
                            const char* /*database*/, const char* /*trigger*/) {
  auto* guard = static_cast<PageSqlGuard*>(self);
  if (guard->trusted_) return SQLITE_OK;
  if (auto refused = guard->refusal(action, first, second)) {
    guard->refused_ = std::move(*refused);
    return SQLITE_DENY;
  }
  return SQLITE_OK;
}

int PageSqlGuard::progress(void* self) {
  auto* guard = static_cast<PageSqlGuard*>(self);
  // The host's own work (a commit, a backup's copy) is never cut off halfway.
  if (guard->trusted_) return 0;
  if (guard->stopping_) {
    guard->stopped_reason_ = "the statement was stopped because the program is closing";
    return 1;
  }
  if (Clock::now() > guard->deadline_) {
    const auto seconds = std::chrono::duration<double>(guard->budget_).count();
    char budget[32];
    std::snprintf(budget, sizeof budget, "%g", seconds);
    guard->stopped_reason_ =
        std::string("the statement ran longer than its budget of ") + budget + " s and was stopped";
    return 1;
  }
  return 0;
}

std::optional<std::string> PageSqlGuard::explain(int sqlite_code) const {
  const int primary = sqlite_code & 0xff;
  // A refused function inside a trigger surfaces as a plain error of the statement that fires it.
  if ((primary == SQLITE_AUTH || primary == SQLITE_ERROR) && !refused_.empty()) return refused_;
  if (primary == SQLITE_INTERRUPT && stopped_reason_) return stopped_reason_;
  return std::nullopt;
}

}  // namespace orvelline
