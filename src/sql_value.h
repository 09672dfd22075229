// The two conversions between the page's JSON values and SQLite values.
#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace orvelline {

// Binds one JSON value at parameter `index` (from 1). Answers SQLite's result code.
int bind_json_value(sqlite3_stmt* stmt, int index, const nlohmann::json& value);

// Writes column `column` of the current row as the page sees it: integers as they are, reals in
// their shortest form (NaN and the infinities as null), text with bad UTF-8 replaced by U+FFFD,
// blobs as Base64 text.
void append_column_json(std::string& out, sqlite3_stmt* stmt, int column);

// Writes a statement's rows as JSON objects straight from SQLite's values.
class RowJsonWriter {
 public:
  // Reads the column names of `stmt` once: the keys in ascending byte order, as the page has
  // always received them, a later column of a repeated name standing in for the earlier one.
  explicit RowJsonWriter(sqlite3_stmt* stmt);

  // Appends the statement's current row.
  void append_row(std::string& out) const;

 private:
  sqlite3_stmt* stmt_;
  std::vector<std::pair<std::string, int>> keys_;  // `"name":` and the column it reads
};

// Compact JSON text with object keys in ascending byte order: how arrays and objects are stored.
std::string compact_json_text(const nlohmann::json& value);

}  // namespace orvelline
