/*
 * Binds command names to the functions that do the work. Each SQL command wraps its function in a
 * closure that reads the JSON arguments, returns the first argument error before the database is
 * touched, and otherwise passes the typed values on. The closures run on a worker thread and refer
 * to the database without owning it.
 */
#include "host_commands.h"

#include "backup_commands.h"
#include "command_args.h"
#include "crypto/crypto_commands.h"
#include "sql_commands.h"

namespace orvelline {
namespace {

// db_query and db_exec take the same two arguments: `sql` and `params`.
template <class Answer>
Command sql_with_params(const char* name,
                        Result<Answer> (*body)(DbState&, const std::string&, const nlohmann::json&),
                        DbState& db) {
  // The closure keeps the `name` pointer and a reference to `db`, so the name must be a string
  // literal or live as long, and the database must outlive the dispatcher's commands.
  return {CommandThread::kWorker,
          [name, body, &db](const nlohmann::json& args) -> Result<CommandAnswer> {
            CommandArgs in(name, args);
            auto sql = in.text("sql");
            if (!sql) return Error{sql.error()};
            auto params = in.value_list("params");
            if (!params) return Error{params.error()};
            return body(db, *sql, *params);
          }};
}

}  // namespace

void register_sql_commands(Dispatcher& dispatcher, DbState& db) {
  dispatcher.add("db_query", sql_with_params("db_query", &db_query, db));
  dispatcher.add("db_exec", sql_with_params("db_exec", &db_exec, db));
  dispatcher.add(
      "db_tx",
      {CommandThread::kWorker, [&db](const nlohmann::json& args) -> Result<nlohmann::json> {
         auto statements = CommandArgs("db_tx", args).statement_list("statements");
         if (!statements) return Error{statements.error()};
         return db_tx(db, *statements);
       }});
  dispatcher.add("db_path",
                 {CommandThread::kWorker,
                  [&db](const nlohmann::json&) -> Result<nlohmann::json> { return db_path(db); }});
}

void register_core_commands(Dispatcher& dispatcher, const HostEnvironment& environment) {
  // `db` is null by default and is dereferenced here, so it must be set before this call.
  register_sql_commands(dispatcher, *environment.db);
  register_crypto_commands(dispatcher, environment);
  register_backup_commands(dispatcher, environment);
}

}  // namespace orvelline
