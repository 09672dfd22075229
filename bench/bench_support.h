// What the host's benchmarks share: a clock reading and filling a database with SQL.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "db_state.h"

namespace orvelline::bench {

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `sql` (any number of statements) on the open database; says why on standard error when
// it fails.
inline bool run_sql(DbState& db, const std::string& sql) {
  auto done = db.with_connection<Unit>([&](sqlite3* live) -> Result<Unit> {
    char* message = nullptr;
    if (sqlite3_exec(live, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message != nullptr ? message : "unknown";
      sqlite3_free(message);
      return Error{text};
    }
    return Unit{};
  });
  if (!done) std::fprintf(stderr, "filling the database failed: %s\n", done.error().c_str());
  return done.ok();
}

}  // namespace orvelline::bench
