/*
 * Checks the SQL commands against a real database file, from opening it to running transactions on
 * it. The fixture gives each test a fresh table t, whose NOT NULL and UNIQUE name column makes
 * failures easy to provoke. Most checks run a command and then count the rows in t, to show what
 * really took effect. Error texts are compared in full where they are fixed, and by their
 * beginning where the rest comes from the system or SQLite.
 */
#include "sql_commands.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace orvelline {
namespace {

using nlohmann::json;
using testing::query_rows;

// Adds table t to the database that the base fixture sets up. The base SetUp must run first, since
// creating the table needs an open state().
class SqlCommandsTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(db_exec(state(),
                        "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)",
                        json::array())
                    .ok());
  }
  // A failed query is recorded as a test failure and answers a null value, so the test itself goes
  // on.
  json query(const std::string& sql) {
    auto rows = query_rows(state(), sql, json::array());
    EXPECT_TRUE(rows.ok()) << rows.error();
    return rows.ok() ? *rows : json();
  }
  // Gives a successful result a text as well, so a comparison with an expected error fails with a
  // readable message instead of reading an error that is not there.
  std::string error_of(const Result<json>& result) {
    return result.ok() ? "(no error)" : result.error();
  }
};

TEST_F(SqlCommandsTest, ConnectionSettingsReadBack) {
  EXPECT_EQ(query("PRAGMA journal_mode")[0]["journal_mode"], "wal");
  EXPECT_EQ(query("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
  EXPECT_EQ(query("PRAGMA synchronous")[0]["synchronous"], 2);
  EXPECT_EQ(query("PRAGMA busy_timeout")[0]["timeout"], 5000);
}

// None of the three nested folders exists beforehand, so creating only the last one would fail.
TEST_F(SqlCommandsTest, InitDatabaseCreatesMissingFolders) {
  testing::TempDir dir;
  const auto nested = dir.path() / "a" / "b" / "com.orvelline.pos";
  auto connection = init_database(nested);
  ASSERT_TRUE(connection.ok()) << connection.error();
  EXPECT_TRUE(std::filesystem::exists(nested / "orvelline.db"));
}

// Covers three failures at different stages: opening the file, configuring the connection and
// creating the folder.
TEST_F(SqlCommandsTest, OpenDatabaseErrors) {
  testing::TempDir dir;
  // A directory in the file's place makes the open fail, even for a user with full rights.
  std::filesystem::create_directory(dir.path() / "orvelline.db");
  auto opened = open_database((dir.path() / "orvelline.db").string());
  ASSERT_FALSE(opened.ok());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the system's reason open.
  EXPECT_EQ(
      opened.error().rfind(
          "Failed to open SQLite database at " + (dir.path() / "orvelline.db").string() + ": ", 0),
      0u)
      << opened.error();

  const auto garbage = dir.path() / "garbage.db";
  FILE* f = fopen(garbage.c_str(), "wb");
  std::string junk(4096, 'x');
  fwrite(junk.data(), 1, junk.size(), f);
  fclose(f);
  auto configured = open_database(garbage.string());
  ASSERT_FALSE(configured.ok());
  EXPECT_EQ(configured.error(), "Failed to configure SQLite pragmas: file is not a database");

  // Folders cannot be made under /proc, whoever runs the test.
  auto folder = init_database("/proc/no-such-place/com.orvelline.pos");
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().rfind(
                "Failed to create app_data_dir at /proc/no-such-place/com.orvelline.pos: ", 0),
            0u);
}

// The first answer shows the keys sorted: b is selected before a but comes out after it. The
// INSERT goes through the query path, where it yields no rows and answers an empty array, yet the
// last line finds its row.
TEST_F(SqlCommandsTest, QueryAnswersRowsAndRunsWrites) {
  EXPECT_EQ(query("SELECT 1 AS b, 2 AS a").dump(), R"([{"a":2,"b":1}])");
  EXPECT_EQ(query("SELECT * FROM t").dump(), "[]");
  EXPECT_EQ(query("INSERT INTO t (name) VALUES ('x')").dump(), "[]");
  EXPECT_EQ(query("SELECT name FROM t").dump(), R"([{"name":"x"}])");
}

// The same kind of failure carries a different prefix depending on the command and the stage:
// db_query tells preparation, binding and stepping apart, while db_exec uses one prefix for them
// all.
TEST_F(SqlCommandsTest, ErrorTexts) {
  struct Case {
    const char* what;
    Result<json> result;
    std::string expected;
  };
  // The commands run while this array is being built, from top to bottom; the loop below only
  // compares their results.
  const Case cases[] = {
      {"query syntax", query_rows(state(), "SELEC 1", json::array()),
       "SQL preparation error: near \"SELEC\": syntax error"},
      {"query missing table", query_rows(state(), "SELECT * FROM nope", json::array()),
       "SQL preparation error: no such table: nope"},
      {"query parameter count", query_rows(state(), "SELECT ?, ?", json::array({1})),
       "Query execution error: Wrong number of parameters passed to query. Got 1, needed 2"},
      {"query constraint while stepping",
       query_rows(state(), "INSERT INTO t (name) VALUES (NULL) RETURNING id", json::array()),
       "Row read error: NOT NULL constraint failed: t.name"},
      {"exec select", db_exec(state(), "SELECT 1", json::array()),
       "Execution error: Execute returned results - did you mean to call query?"},
      {"exec syntax", db_exec(state(), "UPDATE", json::array()),
       "Execution error: incomplete input"},
      {"exec constraint", db_exec(state(), "INSERT INTO t (name) VALUES (NULL)", json::array()),
       "Execution error: NOT NULL constraint failed: t.name"},
      {"exec parameter count", db_exec(state(), "INSERT INTO t (name) VALUES (?)", json::array()),
       "Execution error: Wrong number of parameters passed to query. Got 0, needed 1"},
      {"two statements in one text",
       db_exec(state(), "INSERT INTO t (name) VALUES ('a'); INSERT INTO t (name) VALUES ('b')",
               json::array()),
       "Execution error: the SQL text holds more than one statement; send each statement on its "
       "own"},
      {"empty text", db_exec(state(), "  -- nothing\n", json::array()),
       "Execution error: the SQL text holds no statement"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.result), c.expected) << c.what;
  // Also proves that the first INSERT of the two-statement text did not run: the text is refused
  // after preparing and before any step.
  EXPECT_EQ(query("SELECT count(*) AS n FROM t")[0]["n"], 0)
      << "no statement of a refused text ran";
}

// Each text leaves something behind its first statement that is not a statement, including doubled
// semicolons and a comment that never closes. The count of 4 confirms that each insert ran once.
TEST_F(SqlCommandsTest, TrailingBlanksCommentsAndSemicolonsAreOneStatement) {
  const char* texts[] = {"INSERT INTO t (name) VALUES ('a');",
                         "INSERT INTO t (name) VALUES ('b'); -- note",
                         "INSERT INTO t (name) VALUES ('c') /* c */ ;;\n  ",
                         "INSERT INTO t (name) VALUES ('d'); /* open"};
  for (const char* text : texts) EXPECT_TRUE(db_exec(state(), text, json::array()).ok()) << text;
  EXPECT_EQ(query("SELECT count(*) AS n FROM t")[0]["n"], 4);
}

// Follows the row ids through several statements: the first insert gives 1, the two-row insert
// gives 2 and 3, and the UPDATE that matches nothing still reports 3. The DELETE has no WHERE
// clause and must still count its three rows.
TEST_F(SqlCommandsTest, ExecAnswersChangesAndLastRowid) {
  auto inserted = db_exec(state(), "INSERT INTO t (name) VALUES (?)", json::array({"a"}));
  ASSERT_TRUE(inserted.ok());
  EXPECT_EQ(inserted->dump(), R"({"changes":1,"last_insert_rowid":1})");
  ASSERT_TRUE(db_exec(state(), "INSERT INTO t (name) VALUES ('b'), ('c')", json::array()).ok());
  auto none = db_exec(state(), "UPDATE t SET name = 'z' WHERE id = 99", json::array());
  EXPECT_EQ(none->dump(), R"({"changes":0,"last_insert_rowid":3})");
  auto deleted = db_exec(state(), "DELETE FROM t", json::array());
  EXPECT_EQ((*deleted)["changes"], 3);
}

// The third statement repeats the name "a", so it fails at index 2, counted from 0. The error
// quotes the SQL text with its placeholder, not the bound value.
TEST_F(SqlCommandsTest, TransactionIsAllOrNothing) {
  std::vector<StatementInput> statements = {
      {"INSERT INTO t (name) VALUES (?)", json::array({"a"})},
      {"INSERT INTO t (name) VALUES (?)", json::array({"b"})},
      {"INSERT INTO t (name) VALUES (?)", json::array({"a"})},
      {"INSERT INTO t (name) VALUES (?)", json::array({"c"})},
  };
  auto failed = db_tx(state(), statements);
  EXPECT_EQ(error_of(failed),
            "Statement at index 2 failed: UNIQUE constraint failed: t.name. Query: INSERT INTO t "
            "(name) VALUES (?)");
  EXPECT_EQ(query("SELECT count(*) AS n FROM t")[0]["n"], 0);

  // Without the duplicate the same list succeeds. The ids start at 1 because the rollback left the
  // table empty.
  statements.erase(statements.begin() + 2);
  auto done = db_tx(state(), statements);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(
      done->dump(),
      R"([{"changes":1,"last_insert_rowid":1},{"changes":1,"last_insert_rowid":2},{"changes":1,"last_insert_rowid":3}])");
  // An empty list still begins and commits a transaction, and answers an empty array.
  EXPECT_EQ(db_tx(state(), {})->dump(), "[]");

  auto select_inside = db_tx(state(), {{"SELECT 1", json::array()}});
  EXPECT_EQ(error_of(select_inside),
            "Statement at index 0 failed: Execute returned results - did you mean to call query?. "
            "Query: SELECT 1");
}

// The deferred foreign key is checked at COMMIT, so both inserts succeed and only the commit
// fails: no parent has the id 42.
TEST_F(SqlCommandsTest, FailedCommitIsRolledBackAndTheNextRequestWorks) {
  ASSERT_TRUE(db_exec(state(), "CREATE TABLE parent (id INTEGER PRIMARY KEY)", json::array()).ok());
  ASSERT_TRUE(db_exec(state(),
                      "CREATE TABLE child (parent_id INTEGER REFERENCES parent(id) DEFERRABLE "
                      "INITIALLY DEFERRED)",
                      json::array())
                  .ok());
  auto failed = db_tx(state(), {{"INSERT INTO t (name) VALUES ('kept out')", json::array()},
                                {"INSERT INTO child (parent_id) VALUES (42)", json::array()}});
  EXPECT_EQ(error_of(failed), "Failed to commit transaction: FOREIGN KEY constraint failed");
  EXPECT_EQ(query("SELECT count(*) AS n FROM t")[0]["n"], 0);
  EXPECT_EQ(query("SELECT count(*) AS n FROM child")[0]["n"], 0);
  // This would fail at BEGIN if the refused commit had left its transaction open.
  auto next = db_tx(state(), {{"INSERT INTO t (name) VALUES ('next')", json::array()}});
  EXPECT_TRUE(next.ok()) << next.error();
}

// The body calls SQLite directly and returns success with a transaction still open. Had
// with_connection left it so, the BEGIN in db_tx would fail, and the count of 0 shows that the
// insert was undone rather than committed.
TEST_F(SqlCommandsTest, ABodyThatLeavesATransactionOpenIsRolledBack) {
  auto left_open = state().with_connection<Unit>([](sqlite3* db) -> Result<Unit> {
    sqlite3_exec(db, "BEGIN; INSERT INTO t (name) VALUES ('x');", nullptr, nullptr, nullptr);
    return Unit{};
  });
  ASSERT_TRUE(left_open.ok());
  auto begin = db_tx(state(), {});
  EXPECT_TRUE(begin.ok()) << begin.error();
  EXPECT_EQ(query_rows(state(), "SELECT COUNT(*) AS n FROM t", json::array())->at(0)["n"], 0);
}

TEST_F(SqlCommandsTest, PathNamesTheDatabaseFile) {
  auto path = db_path(state());
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(path->get<std::string>(), db_file().string());
}

// Replaces the database file with a directory, so opening it again fails. Later requests must then
// repeat the reason for that failure, both for a query and for the path.
TEST_F(SqlCommandsTest, ClosedDatabaseAnswersWhy) {
  auto swapped = state().replace_file(db_file().string(), [&]() -> Status {
    std::filesystem::remove(db_file());
    // The -wal and -shm files belong to the old database and go with it.
    std::filesystem::remove(db_file().string() + "-wal");
    std::filesystem::remove(db_file().string() + "-shm");
    std::filesystem::create_directory(db_file());
    return ok_status();
  });
  ASSERT_FALSE(swapped.ok());
  const std::string expected =
      "Database is not open: Failed to open SQLite database at " + db_file().string() + ": ";
  for (const auto& result : {query_rows(state(), "SELECT 1", json::array()), db_path(state())}) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().rfind(expected, 0), 0u) << result.error();
  }
}

}  // namespace
}  // namespace orvelline
