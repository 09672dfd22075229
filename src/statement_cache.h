// Prepared statements of the live connection kept by their SQL text, so the page's repeated
// statements (every bill's inserts, every list's query) skip SQLite's parser and planner. Bounded:
// the least recently used statement is finalized when a new one would pass the limit.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "sqlite_handle.h"

namespace orvelline {

class StatementCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 128;
  explicit StatementCache(std::size_t capacity = kDefaultCapacity)
      : capacity_(capacity > 0 ? capacity : 1) {}

  // The ready statement for `sql`, reset and without bindings; nullptr when it is not cached.
  sqlite3_stmt* find(const std::string& sql);
  // Keeps `statement` for `sql` and answers it; the cache owns it from here.
  sqlite3_stmt* keep(const std::string& sql, SqliteStatement statement);
  // Finalizes every statement: before the connection closes (a restore) or when it is replaced.
  void clear();

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string sql;
    SqliteStatement statement;
  };
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> by_sql_;
};

// A statement borrowed for one use: reset and cleared of its bindings when it goes, whether it
// came from the cache or not, so it holds no read transaction and no stale values.
class BorrowedStatement {
 public:
  explicit BorrowedStatement(sqlite3_stmt* statement) : statement_(statement) {}
  ~BorrowedStatement() {
    if (statement_ != nullptr) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
  }
  BorrowedStatement(BorrowedStatement&& other) noexcept : statement_(other.statement_) {
    other.statement_ = nullptr;
  }
  BorrowedStatement& operator=(BorrowedStatement&&) = delete;
  BorrowedStatement(const BorrowedStatement&) = delete;
  BorrowedStatement& operator=(const BorrowedStatement&) = delete;

  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace orvelline
