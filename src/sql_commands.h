// The host's SQL service: db_query, db_exec, db_tx and db_path.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db_state.h"
#include "json_text.h"
#include "result.h"

namespace orvelline {

struct StatementInput {
  std::string sql;
  nlohmann::json params;  // always an array
};

// The rows as a JSON array of objects, written as text straight from SQLite's values.
Result<JsonText> db_query(DbState& state, const std::string& sql, const nlohmann::json& params);
Result<nlohmann::json> db_exec(DbState& state, const std::string& sql,
                               const nlohmann::json& params);
Result<nlohmann::json> db_tx(DbState& state, const std::vector<StatementInput>& statements);
Result<nlohmann::json> db_path(DbState& state);

// The text after the first statement of `sql`, when it holds more than blanks and comments.
// Several statements in one text are refused rather than silently running only the first.
bool has_trailing_statement(const char* tail);

}  // namespace orvelline
