// The two conversions between the page's JSON values and SQLite values.
#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>

namespace orvelline {

// Binds one JSON value at parameter `index` (from 1). Answers SQLite's result code.
int bind_json_value(sqlite3_stmt* stmt, int index, const nlohmann::json& value);

// Reads column `column` of the current row as the page sees it.
nlohmann::json column_to_json(sqlite3_stmt* stmt, int column);

// Compact JSON text with object keys in ascending byte order: how arrays and objects are stored.
std::string compact_json_text(const nlohmann::json& value);

}  // namespace orvelline
