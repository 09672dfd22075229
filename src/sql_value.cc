/*
 * Converts JSON values into SQLite parameters and SQLite columns back into JSON text. Binding
 * chooses the storage class from the JSON type, with whole numbers going in as INTEGER and arrays
 * and objects as compact text. Reading goes by the type of each value, not of its column, and
 * appends straight to the output string. RowJsonWriter prepares the keys once per statement, then
 * uses append_column_json for the values of each row.
 */
#include "sql_value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "base64.h"
#include "json_text.h"

namespace orvelline {
namespace {

// A double holds 2^63 exactly but not the largest 64-bit integer, 2^63 - 1, so range checks
// compare with this value.
constexpr double kTwoPow63 = 9223372036854775808.0;

// Thus 5.0 is bound as the integer 5, 5.5 as a real, and 1e19 also as a real since it lies above
// 2^63. NaN and the infinities become NULL.
int bind_floating(sqlite3_stmt* stmt, int index, double value) {
  // Whole numbers within 2^63 are bound as INTEGER, clamped at the 64-bit ends.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= kTwoPow63) {
    // Checked before the cast below, which is undefined for 2^63 because it is one more than the
    // type can hold.
    if (value >= kTwoPow63)
      return sqlite3_bind_int64(stmt, index, std::numeric_limits<std::int64_t>::max());
    if (value <= -kTwoPow63)
      return sqlite3_bind_int64(stmt, index, std::numeric_limits<std::int64_t>::min());
    return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(value));
  }
  if (!std::isfinite(value)) return sqlite3_bind_null(stmt, index);
  return sqlite3_bind_double(stmt, index, value);
}

// For example, 18446744073709551615 is bound as 9223372036854775807.
int bind_unsigned(sqlite3_stmt* stmt, int index, std::uint64_t value) {
  // Integers above the signed range are bound as INTEGER when they fit, else as the clamped
  // maximum.
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(value));
  }
  return sqlite3_bind_int64(stmt, index, std::numeric_limits<std::int64_t>::max());
}

}  // namespace

// The replace handler puts U+FFFD in place of bad UTF-8, where the default handler would throw.
std::string compact_json_text(const nlohmann::json& value) {
  // nlohmann::json keeps objects in a std::map, so keys come out in ascending byte order.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int bind_json_value(sqlite3_stmt* stmt, int index, const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return sqlite3_bind_null(stmt, index);
    case Type::boolean:
      return sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0);
    case Type::number_integer:
      return sqlite3_bind_int64(stmt, index, value.get<std::int64_t>());
    case Type::number_unsigned:
      return bind_unsigned(stmt, index, value.get<std::uint64_t>());
    case Type::number_float:
      return bind_floating(stmt, index, value.get<double>());
    case Type::string: {
      const auto& text = value.get_ref<const std::string&>();
      // The explicit length keeps text after an embedded NUL.
      return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    case Type::array:
    case Type::object:
    case Type::binary: {
      const std::string text = compact_json_text(value);
      // SQLITE_TRANSIENT makes SQLite copy the text, which is needed here because the local string
      // is gone before the statement is stepped.
      return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
  return sqlite3_bind_null(stmt, index);
}

void append_column_json(std::string& out, sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      append_json_number(out, static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
      return;
    case SQLITE_FLOAT:
      append_json_number(out, sqlite3_column_double(stmt, column));
      return;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      // Asked after the text: fetching the text may convert the value, and the byte count must be
      // that of the converted form.
      const int size = sqlite3_column_bytes(stmt, column);
      append_json_string(
          out, std::string_view(text != nullptr ? text : "", static_cast<std::size_t>(size)));
      return;
    }
    case SQLITE_BLOB: {
      // SQLite answers a null pointer for an empty blob; the size is then 0.
      const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
      const int size = sqlite3_column_bytes(stmt, column);
      append_json_string(out, base64_encode(blob, static_cast<std::size_t>(size)));
      return;
    }
    default:
      out += "null";
  }
}

RowJsonWriter::RowJsonWriter(sqlite3_stmt* stmt) : stmt_(stmt) {
  std::map<std::string, int> columns;
  const int count = sqlite3_column_count(stmt);
  for (int c = 0; c < count; ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    // Overwrites an earlier column of the same name, so with 5 AS x and 6 AS x the key x reads the
    // 6.
    columns.insert_or_assign(name != nullptr ? name : "", c);
  }
  for (const auto& [name, column] : columns) {
    // A name is written once per statement, so the values' own writer can afford to write it.
    keys_.emplace_back(
        nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ':',
        column);
  }
}

// Reads the row the statement stands on, so the last step must have answered SQLITE_ROW. The keys
// already hold their quotes, escapes and colon.
void RowJsonWriter::append_row(std::string& out) const {
  out += '{';
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (k > 0) out += ',';
    out += keys_[k].first;
    append_column_json(out, stmt_, keys_[k].second);
  }
  out += '}';
}

}  // namespace orvelline
