/*
 * Runs the page's SQL on the shared connection and turns the outcome into JSON or an error text. A
 * page statement is found in the cache or prepared under the guard, then its parameters are bound,
 * the guard is armed and the statement is stepped. db_exec and db_tx share execute_statement,
 * which gives the bare reason, and each adds its own context to it. db_query has its own loop
 * because it writes rows as text while stepping. The host's own statements, such as BEGIN and
 * COMMIT, run inside a HostStatements scope instead.
 */
#include "sql_commands.h"

#include <cctype>
#include <cstring>
#include <optional>

#include "sql_value.h"

namespace orvelline {
namespace {

constexpr char kTrailingStatementReason[] =
    "the SQL text holds more than one statement; send each statement on its own";

// SQLite's text for the last failure, or the guard's own when it refused or stopped the statement.
std::string failure_text(DbState& state, sqlite3* db, int code) {
  // The guard is asked first, since SQLite's own message would not tell why the guard stepped in.
  if (auto explained = state.guard().explain(code)) return *explained;
  return sqlite_message(db);
}

// The page's statement for `sql`, from the cache or prepared (and judged by the guard) now.
// Refuses a second statement after the first.
Result<BorrowedStatement> prepare_page_statement(DbState& state, sqlite3* db,
                                                 const std::string& sql) {
  if (sqlite3_stmt* cached = state.statements().find(sql)) return BorrowedStatement(cached);
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  state.guard().begin_prepare();
  // The length counts the closing NUL, which spares SQLite a copy of the text. The persistent flag
  // tells SQLite that the statement will be kept for a long time, as the cache does.
  const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size() + 1),
                                    SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  state.guard().end_prepare();
  // Takes ownership before the checks below, so an early return still finalizes the statement.
  SqliteStatement stmt(raw);
  if (rc != SQLITE_OK) return Error{failure_text(state, db, rc)};
  if (has_trailing_statement(tail)) return Error{kTrailingStatementReason};
  // Blank or comment-only text prepares with SQLITE_OK and a null statement, so the result code
  // alone does not reveal it.
  if (!stmt) return Error{"the SQL text holds no statement"};
  return BorrowedStatement(state.statements().keep(sql, std::move(stmt)));
}

// One step of a page statement within its time budget.
int step_page_statement(DbState& state, sqlite3_stmt* stmt) {
  state.guard().arm();
  return sqlite3_step(stmt);
}

// Compares the counts before binding, because SQLite would silently read a parameter left unbound
// as NULL. The count is the highest parameter number, so a text that uses ?1 twice needs one
// value.
Status bind_params(sqlite3* db, sqlite3_stmt* stmt, const nlohmann::json& params) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (static_cast<int>(params.size()) != expected) {
    return Error{"Wrong number of parameters passed to query. Got " +
                 std::to_string(params.size()) + ", needed " + std::to_string(expected)};
  }
  for (int i = 0; i < expected; ++i) {
    // SQLite numbers parameters from 1, the JSON array from 0.
    if (bind_json_value(stmt, i + 1, params[static_cast<std::size_t>(i)]) != SQLITE_OK) {
      return Error{sqlite_message(db)};
    }
  }
  return ok_status();
}

// Both numbers belong to the connection, not to the statement just run. After an UPDATE that
// matches nothing, changes is 0 but last_insert_rowid is still that of the earlier insert.
nlohmann::json exec_result(sqlite3* db) {
  return {{"changes", static_cast<std::uint64_t>(sqlite3_changes64(db))},
          {"last_insert_rowid", static_cast<std::int64_t>(sqlite3_last_insert_rowid(db))}};
}

// Runs one statement that must not return rows; the error is the bare reason.
Result<nlohmann::json> execute_statement(DbState& state, sqlite3* db, const std::string& sql,
                                         const nlohmann::json& params) {
  auto stmt = prepare_page_statement(state, db, sql);
  if (!stmt) return Error{stmt.error()};
  if (auto bound = bind_params(db, stmt->get(), params); !bound) return Error{bound.error()};
  const int rc = step_page_statement(state, stmt->get());
  if (rc == SQLITE_ROW) return Error{"Execute returned results - did you mean to call query?"};
  if (rc != SQLITE_DONE) return Error{failure_text(state, db, rc)};
  return exec_result(db);
}

}  // namespace

// Skips blanks, semicolons and both kinds of comment, and answers true at the first other
// character. For "; -- note" it reaches the end and answers false; for "; INSERT" it stops at the
// I. A null tail counts as empty.
bool has_trailing_statement(const char* tail) {
  const char* p = tail;
  while (p != nullptr && *p != '\0') {
    // The cast matters for UTF-8 bytes: isspace is undefined for negative values other than EOF.
    if (std::isspace(static_cast<unsigned char>(*p)) || *p == ';') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p != '\0' && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (end == nullptr) return false;  // an unterminated comment runs to the end of the text
      p = end + 2;
    } else {
      return true;
    }
  }
  return false;
}

Result<JsonText> db_query(DbState& state, const std::string& sql, const nlohmann::json& params) {
  return state.with_connection<JsonText>([&](sqlite3* db) -> Result<JsonText> {
    auto stmt = prepare_page_statement(state, db, sql);
    if (!stmt) return Error{"SQL preparation error: " + stmt.error()};
    if (auto bound = bind_params(db, stmt->get(), params); !bound) {
      return Error{"Query execution error: " + bound.error()};
    }
    JsonText rows{"["};
    // The names are read once the first row is in: SQLite prepares a cached statement again
    // when the schema has changed, and `SELECT *` may then have other columns.
    std::optional<RowJsonWriter> writer;
    // Armed once before the loop rather than for each row, so reading the whole result shares one
    // arming.
    state.guard().arm();
    for (;;) {
      const int rc = sqlite3_step(stmt->get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return Error{"Row read error: " + failure_text(state, db, rc)};
      if (writer) {
        rows.text += ',';
      } else {
        writer.emplace(stmt->get());
      }
      writer->append_row(rows.text);
    }
    rows.text += ']';
    return rows;
  });
}

Result<nlohmann::json> db_exec(DbState& state, const std::string& sql,
                               const nlohmann::json& params) {
  return state.with_connection<nlohmann::json>([&](sqlite3* db) -> Result<nlohmann::json> {
    auto result = execute_statement(state, db, sql, params);
    if (!result) return Error{"Execution error: " + result.error()};
    return result;
  });
}

Result<nlohmann::json> db_tx(DbState& state, const std::vector<StatementInput>& statements) {
  return state.with_connection<nlohmann::json>([&](sqlite3* db) -> Result<nlohmann::json> {
    // The scope ends with each call, so the page's statements between BEGIN and COMMIT run outside
    // it.
    auto host_exec = [&](const char* sql) {
      PageSqlGuard::HostStatements host(state.guard());
      return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    };
    // IMMEDIATE takes the write lock at once, so a database locked by another writer is reported
    // here and not halfway through the statements.
    if (host_exec("BEGIN IMMEDIATE;") != SQLITE_OK) {
      return Error{"Failed to begin immediate transaction: " + sqlite_message(db)};
    }
    nlohmann::json results = nlohmann::json::array();
    for (std::size_t i = 0; i < statements.size(); ++i) {
      auto result = execute_statement(state, db, statements[i].sql, statements[i].params);
      if (!result) {
        // The reason is already held in result, so the rollback cannot replace it with a message
        // of its own.
        host_exec("ROLLBACK;");
        return Error{"Statement at index " + std::to_string(i) + " failed: " + result.error() +
                     ". Query: " + statements[i].sql};
      }
      results.push_back(std::move(result.value()));
    }
    if (host_exec("COMMIT;") != SQLITE_OK) {
      // Copied before the rollback, which would overwrite the connection's last error.
      std::string reason = sqlite_message(db);
      // A COMMIT that fails (busy, disk full) leaves the transaction open; close it so the next
      // request starts clean and none of these statements takes effect.
      DbState::rollback_if_open(db);
      return Error{"Failed to commit transaction: " + reason};
    }
    return results;
  });
}

Result<nlohmann::json> db_path(DbState& state) {
  return state.with_connection<nlohmann::json>([&](sqlite3* db) -> Result<nlohmann::json> {
    PageSqlGuard::HostStatements host(state.guard());
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list;", -1, &raw, nullptr) != SQLITE_OK) {
      return Error{"Failed to query db path: " + sqlite_message(db)};
    }
    SqliteStatement stmt(raw);
    // The first row describes the main database; its columns are the sequence number, the name and
    // the file, so the path is column 2.
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
      return Error{"Failed to query db path: " + (rc == SQLITE_DONE
                                                      ? std::string("Query returned no rows")
                                                      : sqlite_message(db))};
    }
    if (sqlite3_column_type(stmt.get(), 2) != SQLITE_TEXT) {
      return Error{"Failed to query db path: the file column is not text"};
    }
    return nlohmann::json(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2)));
  });
}

}  // namespace orvelline
