/*
 * Runs real SQL through db_exec, query_rows and db_tx on a live database and compares the complete
 * error text, so both the guard's decision and the way its reason reaches the caller are pinned.
 * Most tests share one fixture with an empty table t: they send refused statements first, then
 * read settings or count rows on the same connection to show that nothing changed and that it
 * still answers. Later tests cover the time budget, reuse of cached statements and, without the
 * fixture, the modes of the database files.
 */
#include "page_sql_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "sql_commands.h"
#include "test_support.h"

namespace orvelline {
namespace {

using nlohmann::json;
using testing::query_rows;

// Gives each test its own table t, and helpers that go through the same entry points as the page,
// so the authorizer judges them too. The base class supplies state() and the temporary folder
// dir_.
class PageSqlGuardTest : public testing::DatabaseFixture {
 protected:
  // The base set-up comes first because the table is created through state(). The CREATE TABLE
  // itself is judged by the guard and passes, as refusal() has no case for it. UNIQUE on name is
  // what CachedStatementsStartFresh relies on for its constraint error.
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(
        db_exec(state(), "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE)", json::array())
            .ok());
  }
  // Success becomes a visible text instead of an empty string, so a statement that wrongly runs
  // shows up as "(no error)" in the failed comparison.
  std::string exec_error(const std::string& sql, json params = json::array()) {
    auto result = db_exec(state(), sql, params);
    return result.ok() ? "(no error)" : result.error();
  }
  // Dereferences the result unchecked, so it may only be used while the connection answers; after
  // a refusal it therefore also shows that the connection still works.
  std::int64_t rows() {
    return (*query_rows(state(), "SELECT COUNT(*) AS n FROM t", json::array()))[0]["n"];
  }
  bool exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }
};

// Each statement the page may not run, with the refusal it gets; nothing is created or changed.
TEST_F(PageSqlGuardTest, RefusesWhatReachesOutsideOrSwitchesOffSafeguards) {
  const auto outside = dir_.path() / "elsewhere.db";
  // The part before the first colon is added by db_exec; the rest is the guard's own sentence.
  // query_rows puts "SQL preparation error" there instead.
  const std::string attach =
      "Execution error: ATTACH is refused: the page may not open other "
      "database files";
  const std::string vacuum =
      "Execution error: VACUUM INTO is refused: the page may not copy the "
      "database to a file";
  // Begins with a space because transaction_refusal() puts the refused word in front, as in
  // "BEGIN" followed by this text.
  const std::string transaction =
      " is refused: db_tx owns the transaction; send its statements without BEGIN, COMMIT, "
      "ROLLBACK or SAVEPOINT";
  // The texts show what the guard is told. ATTACH with an empty name is refused because preparing_
  // is checked before the name, while VACUUM INTO is caught later, as it steps, by its non-empty
  // file name. RELEASE is reported as SAVEPOINT since SQLite uses one action for both and
  // refusal() passes a fixed word. A schema prefix such as main. is absent from the refusal, and
  // the value keeps the page's own spelling.
  const struct {
    std::string sql;
    std::string expected;
  } cases[] = {
      {"ATTACH DATABASE '" + outside.string() + "' AS other", attach},
      {"ATTACH DATABASE 'file:" + outside.string() + "?mode=rwc' AS other", attach},
      {"ATTACH DATABASE '' AS scratch", attach},
      {"DETACH DATABASE temp",
       "Execution error: DETACH is refused: the page may not detach databases"},
      {"VACUUM INTO '" + outside.string() + "'", vacuum},
      {"PRAGMA journal_mode=OFF",
       "Execution error: PRAGMA journal_mode=OFF is refused: the page may read this setting but "
       "not change it"},
      {"PRAGMA journal_mode=DELETE",
       "Execution error: PRAGMA journal_mode=DELETE is refused: the page may read this setting "
       "but not change it"},
      {"PRAGMA synchronous=OFF",
       "Execution error: PRAGMA synchronous=OFF is refused: the page may read this setting but "
       "not change it"},
      {"PRAGMA main.synchronous = 0",
       "Execution error: PRAGMA synchronous=0 is refused: the page may read this setting but not "
       "change it"},
      {"PRAGMA foreign_keys=OFF",
       "Execution error: PRAGMA foreign_keys=OFF is refused: the page may read this setting but "
       "not change it"},
      {"PRAGMA writable_schema=ON",
       "Execution error: PRAGMA writable_schema=ON is refused: the page may read this setting but "
       "not change it"},
      {"PRAGMA query_only=1",
       "Execution error: PRAGMA query_only=1 is refused: the page may read this setting but not "
       "change it"},
      {"PRAGMA ignore_check_constraints=ON",
       "Execution error: PRAGMA ignore_check_constraints=ON is refused: the page may read this "
       "setting but not change it"},
      {"BEGIN", "Execution error: BEGIN" + transaction},
      {"BEGIN IMMEDIATE", "Execution error: BEGIN" + transaction},
      {"COMMIT", "Execution error: COMMIT" + transaction},
      {"ROLLBACK", "Execution error: ROLLBACK" + transaction},
      {"SAVEPOINT s", "Execution error: SAVEPOINT" + transaction},
      {"RELEASE s", "Execution error: SAVEPOINT" + transaction},
  };
  // All cases run on one connection, so a reason left over from the case before would show here as
  // a wrong text; begin_prepare() clears it each time.
  for (const auto& c : cases) EXPECT_EQ(exec_error(c.sql), c.expected) << c.sql;
  EXPECT_FALSE(exists(outside));
  // The URI form is also looked for under its literal name, in case the text were taken as a plain
  // file name.
  EXPECT_FALSE(exists(dir_.path() / ("file:" + outside.string() + "?mode=rwc")));
  // The safeguards are as they were.
  const auto setting = [&](const char* pragma) {
    return (*query_rows(state(), std::string("PRAGMA ") + pragma, json::array()))[0];
  };
  EXPECT_EQ(setting("journal_mode")["journal_mode"], "wal");
  // SQLite reports synchronous as a number: 2 is FULL, one of the values the guard's list accepts.
  EXPECT_EQ(setting("synchronous")["synchronous"], 2);
  EXPECT_EQ(setting("foreign_keys")["foreign_keys"], 1);
  EXPECT_EQ(setting("query_only")["query_only"], 0);
  // Refused through db_query too, which the page could use for any text.
  auto through_query = query_rows(state(), "PRAGMA journal_mode=OFF", json::array());
  ASSERT_FALSE(through_query.ok());
  EXPECT_EQ(through_query.error(),
            "SQL preparation error: PRAGMA journal_mode=OFF is refused: the page may read this "
            "setting but not change it");
}

// Reading every safeguard, writes that keep it on, and what the page's own code runs.
TEST_F(PageSqlGuardTest, AllowsReadsAndWritesThatKeepTheSafeguardsOn) {
  for (const char* sql :
       {"PRAGMA foreign_keys = ON", "PRAGMA foreign_keys=1", "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL", "PRAGMA query_only=0", "PRAGMA busy_timeout=5000",
        "PRAGMA foreign_key_check", "PRAGMA table_info(t)", "PRAGMA user_version",
        "PRAGMA user_version = 3", "VACUUM", "CREATE TEMP TABLE scratch (x)",
        "CREATE TRIGGER refuse BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, 'kept'); END"}) {
    // query_rows also takes the statements that return no rows. VACUUM passes because its own
    // nameless ATTACH and its BEGIN happen while it steps, when preparing_ is false; the BEGIN in
    // the trigger's body is syntax and not transaction control. user_version = 3 passes because
    // its list of values is empty, which allows any value.
    auto result = query_rows(state(), sql, json::array());
    EXPECT_TRUE(result.ok()) << sql << ": " << result.error();
  }
}

// The functions that deal in memory addresses or native code are refused however they are called:
// a literal, a bound parameter, inside a view or a trigger; the connection goes on answering.
TEST_F(PageSqlGuardTest, RefusesFunctionsThatReachMemoryOrNativeCode) {
  // Rebuilds the sentence of function_refusal(), which folds the name to lower case; so the call
  // written FTS3_TOKENIZER expects the same text as the others.
  const auto refused = [](const std::string& name, const std::string& why) {
    return "The function " + name + "() is refused: " + why;
  };
  const std::string tokenizer =
      refused("fts3_tokenizer", "it reads and registers tokenizers by their address in memory");
  const std::string extension = refused("load_extension", "it loads native code from a file");
  const std::string fts5 = refused("fts5", "it hands out the address of the full-text engine");
  // The last case reads from t, which is empty, so the function would never be called for a row:
  // the refusal has to come from preparing the statement, not from running it.
  const struct {
    std::string sql;
    json params;
    std::string expected;
  } cases[] = {
      {"SELECT hex(fts3_tokenizer('simple'))", json::array(), tokenizer},
      {"SELECT FTS3_TOKENIZER('simple')", json::array(), tokenizer},
      {"SELECT fts3_tokenizer(?1)", json::array({"porter"}), tokenizer},
      {"SELECT fts3_tokenizer('evil', x'4141414141414141')", json::array(), tokenizer},
      // The address bound as a parameter: SQLite itself lets that form through.
      {"SELECT fts3_tokenizer('evil', ?)", json::array({"AAAAAAAA"}), tokenizer},
      {"SELECT fts3_tokenizer(?1, ?2)", json::array({"evil", "AAAAAAAA"}), tokenizer},
      {"SELECT load_extension('/tmp/evil.so')", json::array(), extension},
      {"SELECT load_extension(?1, ?2)", json::array({"/tmp/evil.so", "init"}), extension},
      {"SELECT fts5(NULL)", json::array(), fts5},
      {"SELECT name FROM t WHERE name = fts3_tokenizer('simple')", json::array(), tokenizer},
  };
  // Each case goes through both entry points. The guard's sentence must be the same, and only the
  // prefix may differ.
  for (const auto& c : cases) {
    auto through_query = query_rows(state(), c.sql, c.params);
    ASSERT_FALSE(through_query.ok()) << c.sql;
    EXPECT_EQ(through_query.error(), "SQL preparation error: " + c.expected) << c.sql;
    EXPECT_EQ(exec_error(c.sql, c.params), "Execution error: " + c.expected) << c.sql;
  }
  // The index in the error counts from 0, so index 1 is the SELECT. The INSERT at index 0 must not
  // survive its refusal, which the row count of 0 below confirms.
  auto in_tx = db_tx(state(), {{"INSERT INTO t (name) VALUES ('kept out')", json::array()},
                               {"SELECT fts3_tokenizer('evil', ?)", json::array({"AAAAAAAA"})}});
  ASSERT_FALSE(in_tx.ok());
  EXPECT_EQ(in_tx.error(), "Statement at index 1 failed: " + tokenizer +
                               ". Query: SELECT fts3_tokenizer('evil', ?)");
  EXPECT_EQ(rows(), 0);

  // Hidden in a view (which SQLite itself refuses for this function) or a trigger: refused when
  // the statement that uses them is prepared.
  ASSERT_TRUE(db_exec(state(), "CREATE VIEW leak AS SELECT fts3_tokenizer('simple') AS address",
                      json::array())
                  .ok());
  // Creating the view succeeds and only its use fails. The text expected here is SQLite's own,
  // unlike the trigger below, where the guard's sentence comes through.
  EXPECT_EQ(query_rows(state(), "SELECT * FROM leak", json::array()).error(),
            "SQL preparation error: unsafe use of fts3_tokenizer()");
  ASSERT_TRUE(db_exec(state(),
                      "CREATE TRIGGER plant AFTER INSERT ON t BEGIN SELECT fts3_tokenizer('evil', "
                      "x'4141414141414141'); END",
                      json::array())
                  .ok());
  // The trigger could be stored because its body is compiled only with a statement that fires it.
  // SQLite then reports a plain error instead of an authorization error, which is why explain()
  // accepts SQLITE_ERROR as well when a refusal was recorded.
  EXPECT_EQ(exec_error("INSERT INTO t (name) VALUES ('x')"), "Execution error: " + tokenizer);
  EXPECT_EQ(rows(), 0);
  // As long as this trigger exists, no INSERT into t can be prepared.
  ASSERT_TRUE(db_exec(state(), "DROP TRIGGER plant", json::array()).ok());

  // Full-text tables with the built-in tokenizers, by name, stay open to the page; a tokenizer
  // that nobody could register is unknown.
  ASSERT_TRUE(db_exec(state(), "CREATE VIRTUAL TABLE notes USING fts4(body, tokenize=porter)",
                      json::array())
                  .ok());
  ASSERT_TRUE(
      db_exec(state(), "INSERT INTO notes (body) VALUES ('gold chains')", json::array()).ok());
  // The search for 'chain' finds 'chains' only because the porter tokenizer reduces both to the
  // same stem, so a match proves the tokenizer chosen by name is really at work.
  EXPECT_EQ((*query_rows(state(), "SELECT snippet(notes) AS s FROM notes WHERE notes MATCH 'chain'",
                         json::array()))[0]["s"],
            "gold <b>chains</b>");
  // Searches for a part of the text because the message carries a prefix. That 'evil' is unknown
  // also shows that none of the register calls above took effect.
  EXPECT_NE(exec_error("CREATE VIRTUAL TABLE t2 USING fts3(x, tokenize=evil)")
                .find("unknown tokenizer: evil"),
            std::string::npos);
  // Ordinary built-ins stay callable: 'o' is 6F and 'k' is 6B.
  EXPECT_EQ((*query_rows(state(), "SELECT hex('ok') AS h", json::array()))[0]["h"], "6F6B");
}

// Every PRAGMA write outside the page's own list is refused with a text naming it, and the
// setting is as it was; each write on the list, and every read, still runs.
TEST_F(PageSqlGuardTest, PragmaWritesComeFromOneList) {
  // Takes the name=value form that the guard writes, whatever form the statement used.
  const auto refusal = [](const std::string& pragma) {
    return "Execution error: PRAGMA " + pragma +
           " is refused: the page may read this setting but not change it";
  };
  const struct {
    const char* sql;
    const char* refused;
  } refused[] = {
      {"PRAGMA hard_heap_limit=1", "hard_heap_limit=1"},
      {"PRAGMA soft_heap_limit=1", "soft_heap_limit=1"},
      {"PRAGMA trusted_schema=1", "trusted_schema=1"},
      {"PRAGMA trusted_schema=ON", "trusted_schema=ON"},
      {"PRAGMA max_page_count=1", "max_page_count=1"},
      {"PRAGMA locking_mode=EXCLUSIVE", "locking_mode=EXCLUSIVE"},
      {"PRAGMA wal_autocheckpoint=0", "wal_autocheckpoint=0"},
      {"PRAGMA mmap_size=2147418112", "mmap_size=2147418112"},
      {"PRAGMA cache_size=1", "cache_size=1"},
      {"PRAGMA journal_size_limit=0", "journal_size_limit=0"},
      {"PRAGMA temp_store=MEMORY", "temp_store=MEMORY"},
      {"PRAGMA secure_delete=OFF", "secure_delete=OFF"},
      {"PRAGMA cell_size_check=ON", "cell_size_check=ON"},
      {"PRAGMA recursive_triggers=OFF", "recursive_triggers=OFF"},
      {"PRAGMA defer_foreign_keys=ON", "defer_foreign_keys=ON"},
      {"PRAGMA case_sensitive_like=ON", "case_sensitive_like=ON"},
      {"PRAGMA auto_vacuum=FULL", "auto_vacuum=FULL"},
      {"PRAGMA page_size=512", "page_size=512"},
      {"PRAGMA application_id=7", "application_id=7"},
      {"PRAGMA threads=8", "threads=8"},
      {"PRAGMA analysis_limit=1", "analysis_limit=1"},
      {"PRAGMA automatic_index=OFF", "automatic_index=OFF"},
      {"PRAGMA reverse_unordered_selects=ON", "reverse_unordered_selects=ON"},
      {"PRAGMA busy_timeout=0", "busy_timeout=0"},
      {"PRAGMA wal_checkpoint(TRUNCATE)", "wal_checkpoint=TRUNCATE"},
      {"PRAGMA incremental_vacuum(1)", "incremental_vacuum=1"},
      {"PRAGMA shrink_memory(1)", "shrink_memory=1"},
      {"PRAGMA main.journal_mode=MEMORY", "journal_mode=MEMORY"},
      {"PRAGMA schema_version=1", "schema_version=1"},
      {"PRAGMA temp_store_directory='/tmp'", "temp_store_directory=/tmp"},
      {"PRAGMA data_store_directory='/tmp'", "data_store_directory=/tmp"},
      {"PRAGMA no_such_setting=1", "no_such_setting=1"},
  };
  const auto setting = [&](const std::string& pragma) {
    return (*query_rows(state(), "PRAGMA " + pragma, json::array()))[0];
  };
  // A snapshot of settings that would outlast the statement. The array built after the loop must
  // list them in the same order, since the two are compared element by element.
  const json before = {setting("hard_heap_limit"), setting("trusted_schema"),
                       setting("max_page_count"),  setting("cache_size"),
                       setting("locking_mode"),    setting("wal_autocheckpoint")};
  for (const auto& c : refused) EXPECT_EQ(exec_error(c.sql), refusal(c.refused)) << c.sql;
  const json after = {setting("hard_heap_limit"), setting("trusted_schema"),
                      setting("max_page_count"),  setting("cache_size"),
                      setting("locking_mode"),    setting("wal_autocheckpoint")};
  EXPECT_EQ(after, before);
  // Writes still work after every refusal.
  ASSERT_TRUE(db_tx(state(), {{"INSERT INTO t (name) VALUES ('after')", json::array()}}).ok());
  // Counts the row just inserted, so the write was really kept; a heap limit of 1 taking effect,
  // for instance, would have made it fail.
  EXPECT_EQ(rows(), 1);

  // The writes the page's own code makes, and reads of any PRAGMA, with or without a name to read.
  for (const char* sql : {"PRAGMA foreign_keys = ON",
                          "PRAGMA journal_mode=WAL",
                          "PRAGMA synchronous=FULL",
                          "PRAGMA busy_timeout=5000",
                          "PRAGMA wal_checkpoint(FULL)",
                          "PRAGMA user_version = 4",
                          "PRAGMA writable_schema=OFF",
                          "PRAGMA query_only=OFF",
                          "PRAGMA ignore_check_constraints=0",
                          "PRAGMA hard_heap_limit",
                          "PRAGMA trusted_schema",
                          "PRAGMA mmap_size",
                          "PRAGMA cache_size",
                          "PRAGMA quick_check",
                          "PRAGMA integrity_check(5)",
                          "PRAGMA table_info(t)",
                          "PRAGMA main.table_xinfo('t')",
                          "PRAGMA index_list(t)",
                          "PRAGMA foreign_key_list(t)",
                          "PRAGMA foreign_key_check(t)",
                          "PRAGMA table_list",
                          "PRAGMA function_list",
                          "SELECT name FROM pragma_table_info('t') ORDER BY cid"}) {
    auto result = query_rows(state(), sql, json::array());
    EXPECT_TRUE(result.ok()) << sql << ": " << result.error();
  }
}

// db_tx owns its transaction: a COMMIT inside the list no longer keeps the statements before it.
TEST_F(PageSqlGuardTest, TransactionControlInsideATransactionChangesNothing) {
  // The third statement repeats id 1 and would fail. If the COMMIT had run, the first row would
  // already be permanent by then; with it refused at index 1, the whole list is undone and no row
  // is left.
  auto result = db_tx(state(), {{"INSERT INTO t (id, name) VALUES (1, 'a')", json::array()},
                                {"COMMIT", json::array()},
                                {"INSERT INTO t (id, name) VALUES (1, 'a')", json::array()}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "Statement at index 1 failed: COMMIT is refused: db_tx owns the transaction; send its "
            "statements without BEGIN, COMMIT, ROLLBACK or SAVEPOINT. Query: COMMIT");
  EXPECT_EQ(rows(), 0);
  // A new transaction succeeds on the same connection, so the failed one was not left open.
  ASSERT_TRUE(db_tx(state(), {{"INSERT INTO t (name) VALUES ('b')", json::array()}}).ok());
  EXPECT_EQ(rows(), 1);
}

// A statement that runs away is stopped at its budget with a text that says so; the connection
// answers the next request at once.
TEST_F(PageSqlGuardTest, ARunawayStatementIsStoppedAtItsBudget) {
  // Counts from the next arm(), which adds the budget to the current time. 300 ms appears in the
  // message as 0.3 because progress() prints seconds with %g.
  state().guard().set_budget(std::chrono::milliseconds(300));
  // The recursion has no end and max(x) gives no row before it is finished, so control does not
  // return between rows and only the progress handler can stop it. Preparing it succeeds, hence
  // the "Row read error" prefix below.
  const std::string runaway =
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT max(x) FROM n";
  auto stopped = query_rows(state(), runaway, json::array());
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(),
            "Row read error: the statement ran longer than its budget of 0.3 s and was stopped");
  // The names r1, r2 and so on never repeat, so the UNIQUE constraint cannot end the statement
  // first. The rows written before the stop must vanish with the transaction.
  auto inserting = db_tx(
      state(), {{"INSERT INTO t (name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                 "FROM n) SELECT 'r' || x FROM n",
                 json::array()}});
  ASSERT_FALSE(inserting.ok());
  EXPECT_NE(inserting.error().find("ran longer than its budget"), std::string::npos);
  EXPECT_EQ(rows(), 0);
  // The deadline that has just passed must not stop the next statement, which needs a fresh one.
  EXPECT_EQ((*query_rows(state(), "SELECT 1 AS one", json::array()))[0]["one"], 1);

  // Closing the program stops whatever runs, whatever its budget.
  state().guard().set_budget(PageSqlGuard::kDefaultBudget);
  // Kept to the end of the test because the guard never clears stopping_, not even in arm(). With
  // the 30 s budget restored above, the quick stop can only come from this flag, which progress()
  // checks before the clock.
  state().stop_page_statements();
  auto closing = query_rows(state(), runaway, json::array());
  ASSERT_FALSE(closing.ok());
  EXPECT_EQ(closing.error(),
            "Row read error: the statement was stopped because the program is closing");
}

// Statements are prepared once and reused; a cached statement starts fresh every time, and the
// cache stays bounded.
TEST_F(PageSqlGuardTest, CachedStatementsStartFresh) {
  // The same text is used for every insert, so later runs can take the cached statement; the
  // values must come from the current call alone.
  const std::string insert = "INSERT INTO t (name) VALUES (?1)";
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(db_exec(state(), insert, json::array({name})).ok());
  }
  // This failure ends a run in the middle, and the same text is used again below, so the error
  // must not stick to the statement.
  EXPECT_EQ(exec_error(insert, json::array({"a"})),
            "Execution error: UNIQUE constraint failed: t.name");
  const std::string select = "SELECT name FROM t WHERE name >= ?1 ORDER BY name";
  // The first search matches b and c, the second a, b and c. A value left from the first would
  // give 2 again instead of 3.
  EXPECT_EQ(query_rows(state(), select, json::array({"b"}))->size(), 2u);
  EXPECT_EQ(query_rows(state(), select, json::array({"a"}))->size(), 3u);
  // Passing nothing is an error and does not fall back on the value bound in an earlier run.
  EXPECT_EQ(exec_error(insert, json::array()),
            "Execution error: Wrong number of parameters passed to query. Got 0, needed 1");
  // Each number makes a different text, so none of these statements can share the entry of
  // another.
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(query_rows(state(), "SELECT " + std::to_string(i), json::array()).ok());
  }
  EXPECT_LE(state().statements().size(), StatementCache::kDefaultCapacity);
  // A schema change makes SQLite prepare the cached statement again, transparently.
  ASSERT_TRUE(db_exec(state(), "ALTER TABLE t ADD COLUMN note TEXT", json::array()).ok());
  EXPECT_EQ(query_rows(state(), select, json::array({"a"}))->size(), 3u);
}

// The data folder and the database are the owner's alone from the first start, and an older
// install with open modes is tightened at the next start.
TEST(DatabaseFileModesTest, PrivateFromTheFirstStartAndTightenedLater) {
  // Works without the fixture because init_database must find no folder and create it itself.
  testing::TempDir dir;
  const auto folder = dir.path() / "com.orvelline.pos";
  const auto mode = [](const std::filesystem::path& path) {
    // Keeps only the permission bits and drops the file type. A missing file gives 0, which equals
    // none of the expected modes, so it fails the check as well.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
  };
  {
    auto connection = init_database(folder);
    ASSERT_TRUE(connection.ok()) << connection.error();
    DbState state(std::move(*connection));
    // The write brings the -wal and -shm files into being. They are checked inside this block,
    // while the connection is open, because SQLite normally removes both when the last connection
    // closes.
    ASSERT_TRUE(db_exec(state, "CREATE TABLE t (x)", json::array()).ok());
    EXPECT_EQ(mode(folder), 0700u);
    for (const char* name : {"orvelline.db", "orvelline.db-wal", "orvelline.db-shm"}) {
      EXPECT_EQ(mode(folder / name), 0600u) << name;
    }
  }
  // A file beside the database that init_database did not create in this test, to show that the
  // tightening reaches such copies too.
  const auto old_copy = folder / "orvelline.db.pre-restore-1700000000.bak";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its mode is changed.
  std::ofstream(old_copy) << "an old safety copy";
  ::chmod(folder.c_str(), 0755);
  ::chmod((folder / "orvelline.db").c_str(), 0644);
  ::chmod(old_copy.c_str(), 0644);
  // The second start finds everything in place, so it has to correct the modes of existing files
  // instead of setting them at creation.
  ASSERT_TRUE(init_database(folder).ok());
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(folder / "orvelline.db"), 0600u);
  EXPECT_EQ(mode(old_copy), 0600u);
}

}  // namespace
}  // namespace orvelline
