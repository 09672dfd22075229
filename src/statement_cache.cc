/*
 * Keeps a list ordered by last use and a map from SQL text into it: a hit moves to the front, a
 * full cache drops the back.
 */
#include "statement_cache.h"

namespace orvelline {

sqlite3_stmt* StatementCache::find(const std::string& sql) {
  const auto found = by_sql_.find(sql);
  if (found == by_sql_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->statement.get();
}

sqlite3_stmt* StatementCache::keep(const std::string& sql, SqliteStatement statement) {
  if (entries_.size() >= capacity_) {
    // The map entry goes first, since its key is read from the list entry.
    by_sql_.erase(entries_.back().sql);
    entries_.pop_back();
  }
  entries_.push_front(Entry{sql, std::move(statement)});
  by_sql_[sql] = entries_.begin();
  return entries_.front().statement.get();
}

void StatementCache::clear() {
  by_sql_.clear();
  entries_.clear();
}

}  // namespace orvelline
