// Times the host's answer to a large db_query, in its parts: SQLite stepping through the rows,
// building the answer (the command body less the stepping) and writing the bridge's answer text.
// Two row shapes, 10,000 and 100,000 rows each: ten narrow columns (numbers, short texts, a real
// and a NULL, as a payments ledger's rows) and one 2 KB text column (as a document's record).
// Prints the median of five runs in milliseconds and the size of the answer.
//
// The time from the answer text to the page's values (the transport and the page's JSON.parse)
// is bench/query-answer-bench.ts's.
//
// Usage: build/query_answer_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bridge_protocol.h"
#include "db_state.h"
#include "host_commands.h"

namespace {

using nlohmann::json;
using orvelline::bench::seconds_since;

constexpr int kRuns = 5;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// 100,000 rows in each of the two tables.
bool fill_database(orvelline::DbState& db) {
  return orvelline::bench::run_sql(
      db,
      "CREATE TABLE narrow (id INTEGER PRIMARY KEY, number TEXT, date TEXT, customer TEXT, "
      "  status TEXT, total_minor INTEGER, paid_minor INTEGER, rate REAL, weight REAL, note TEXT);"
      "CREATE TABLE wide (id INTEGER PRIMARY KEY, record TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
      "INSERT INTO narrow SELECT i, 'INV/' || printf('%06d', i), date('2026-01-01', '+' || (i % "
      "365) || ' days'), 'Client ' || printf('%05d', i % 10000), CASE WHEN i % 3 = 0 THEN "
      "'ISSUED' ELSE 'PAID' END, 103000 + i, i * 7, 6123.45 + i / 100.0, i / 1000.0, NULL FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
      "INSERT INTO wide SELECT i, '{\"items\":\"' || hex(randomblob(1000)) || '\"}' FROM n;");
}

// Steps through the rows reading every value the answer needs: the stepping's own share.
double stepping_seconds(orvelline::DbState& db, const std::string& sql, int rows) {
  const auto start = std::chrono::steady_clock::now();
  auto stepped = db.with_connection<int>([&](sqlite3* live) -> orvelline::Result<int> {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(live, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      return orvelline::Error{sqlite3_errmsg(live)};
    }
    orvelline::SqliteStatement stmt(raw);
    sqlite3_bind_int(stmt.get(), 1, rows);
    int touched = 0;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) {
        switch (sqlite3_column_type(stmt.get(), c)) {
          case SQLITE_INTEGER:
            touched += static_cast<int>(sqlite3_column_int64(stmt.get(), c) & 1);
            break;
          case SQLITE_FLOAT:
            touched += sqlite3_column_double(stmt.get(), c) > 0 ? 1 : 0;
            break;
          case SQLITE_TEXT:
            touched += sqlite3_column_text(stmt.get(), c) != nullptr ? 1 : 0;
            touched += sqlite3_column_bytes(stmt.get(), c) & 1;
            break;
          default:
            break;
        }
      }
    }
    return touched;
  });
  return stepped ? seconds_since(start) : 0;
}

void measure(orvelline::DbState& db, const orvelline::Dispatcher& dispatcher, const char* shape,
             const char* table, int rows) {
  const std::string sql = std::string("SELECT * FROM ") + table + " WHERE id <= ?";
  const json args = {{"sql", sql}, {"params", json::array({rows})}};
  std::vector<double> step;
  std::vector<double> body;
  std::vector<double> answer;
  std::size_t bytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    step.push_back(stepping_seconds(db, sql, rows));
    const auto start = std::chrono::steady_clock::now();
    auto result = dispatcher.dispatch("db_query", args);
    body.push_back(seconds_since(start));
    if (!result) {
      std::fprintf(stderr, "db_query failed: %s\n", result.error().c_str());
      return;
    }
    const auto written = std::chrono::steady_clock::now();
    const std::string text = orvelline::bridge_answer_text(result);
    answer.push_back(seconds_since(written));
    bytes = text.size();
  }
  const double step_ms = median(step) * 1000;
  const double body_ms = median(body) * 1000;
  const double answer_ms = median(answer) * 1000;
  std::printf(
      "%-7s %7d rows  step %8.1f  build %8.1f  answer text %8.1f  host total %8.1f ms"
      "  (%.1f MB)\n",
      shape, rows, step_ms, body_ms - step_ms, answer_ms, body_ms + answer_ms,
      static_cast<double>(bytes) / 1e6);
}

// Fills a database in `folder` and measures both shapes; answers the exit status.
int run_bench(const std::filesystem::path& folder) {
  auto connection = orvelline::init_database(folder);
  if (!connection) {
    std::fprintf(stderr, "%s\n", connection.error().c_str());
    return 1;
  }
  orvelline::DbState db(std::move(connection.value()));
  orvelline::Dispatcher dispatcher;
  orvelline::register_sql_commands(dispatcher, db);
  if (!fill_database(db)) return 1;
  std::printf("db_query answers, median of %d runs\n", kRuns);
  for (int rows : {10'000, 100'000}) {
    measure(db, dispatcher, "narrow", "narrow", rows);
    measure(db, dispatcher, "2KB", "wide", rows);
  }
  return 0;
}

}  // namespace

int main() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvelline-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path folder = pattern;
  int status = 1;
  try {
    status = run_bench(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the benchmark failed: %s\n", e.what());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return status;
}
