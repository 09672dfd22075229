/*
 * Tests the command table with the core commands registered on a test database, then the exception
 * handling of Dispatcher and the answer order of CommandQueue on their own. The database tests
 * send JSON arguments through dispatch, as a caller would, and compare the exact error texts or
 * the resulting rows.
 */
#include "dispatcher.h"

#include <gtest/gtest.h>

#include <future>

#include "command_queue.h"
#include "host_commands.h"
#include "test_support.h"

namespace orvelline {
namespace {

using nlohmann::json;

// gtest builds a new fixture for each test, so each one starts with its own command table, filled
// in SetUp.
class DispatcherTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    register_core_commands(dispatcher_, {&state(), dir_.path(), dir_.path() / "cache"});
  }
  // A success also comes back as text, marked "(no error)", so a command that should have been
  // refused shows its answer in the failed comparison.
  std::string error_of(std::string_view name, const json& args) {
    auto result = dispatcher_.dispatch(name, args);
    return result.ok() ? "(no error) " + result->json_text() : result.error();
  }
  Dispatcher dispatcher_;
};

TEST_F(DispatcherTest, NamesMatchExactly) {
  EXPECT_EQ(error_of("DB_QUERY", json::object()), "Command DB_QUERY not found");
  // The blank at the end belongs to the name, which is why the expected text has two blanks before
  // "not found".
  EXPECT_EQ(error_of("db_query ", json::object()), "Command db_query  not found");
  EXPECT_EQ(dispatcher_.find("Db_Path"), nullptr);
  EXPECT_NE(dispatcher_.find("db_path"), nullptr);
}

TEST_F(DispatcherTest, ArgumentRefusalsNameTheCommandAndKey) {
  struct Case {
    const char* command;
    json args;
    std::string expected;
  };
  // The cases go from a missing key, through a value of the wrong type, to faults inside one entry
  // of statements. An entry in array form needs exactly two elements, so both one and three are
  // refused, each with its own text.
  const Case cases[] = {
      {"db_query", json::object({{"sql", "SELECT 1"}}),
       "invalid args `params` for command `db_query`: command db_query missing required key "
       "params"},
      {"db_query", json::object({{"params", json::array()}}),
       "invalid args `sql` for command `db_query`: command db_query missing required key sql"},
      {"db_exec", json::object({{"sql", "SELECT 1"}, {"params", nullptr}}),
       "invalid args `params` for command `db_exec`: invalid type: null, expected a sequence"},
      {"db_exec", json::object({{"sql", 5}, {"params", json::array()}}),
       "invalid args `sql` for command `db_exec`: invalid type: integer `5`, expected a string"},
      {"db_query", json::array(),
       "invalid args for command `db_query`: the arguments must be a JSON object, found sequence"},
      {"db_tx", json::object({{"statements", json::array({json::object({{"sql", "SELECT 1"}})})}}),
       "invalid args `statements` for command `db_tx`: missing field `params`"},
      {"db_tx", json::object({{"statements", json::array({json::array({"SELECT 1"})})}}),
       "invalid args `statements` for command `db_tx`: invalid length 1, expected struct "
       "StatementInput with 2 elements"},
      {"db_tx",
       json::object({{"statements", json::array({json::array({"SELECT 1", json::array(), 3})})}}),
       "invalid args `statements` for command `db_tx`: invalid length 3, expected fewer elements "
       "in array"},
      {"db_tx", json::object({{"statements", json::array({"SELECT 1"})}}),
       "invalid args `statements` for command `db_tx`: invalid type: string \"SELECT 1\", expected "
       "struct StatementInput"},
      {"db_tx", json::object({{"statements", json::object()}}),
       "invalid args `statements` for command `db_tx`: invalid type: map, expected a sequence"},
  };
  // The arguments are printed on failure because several cases share a command name.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.command, c.args), c.expected) << c.args.dump();
}

TEST_F(DispatcherTest, RefusedTransactionRunsNothing) {
  // The table is made by a command of its own, so the later count can run even though the
  // transaction is refused.
  ASSERT_TRUE(
      dispatcher_.dispatch("db_exec", {{"sql", "CREATE TABLE t (x)"}, {"params", json::array()}})
          .ok());
  // The first statement is valid and the second lacks params. The fault comes last on purpose:
  // running statements while still checking them would insert the first row.
  json statements =
      json::array({json::object({{"sql", "INSERT INTO t VALUES (1)"}, {"params", json::array()}}),
                   json::object({{"sql", "INSERT INTO t VALUES (2)"}})});
  EXPECT_FALSE(dispatcher_.dispatch("db_tx", {{"statements", statements}}).ok());
  auto count = dispatcher_.dispatch(
      "db_query", {{"sql", "SELECT count(*) AS n FROM t"}, {"params", json::array()}});
  EXPECT_EQ(count->value()[0]["n"], 0);
}

// A statement may be an object or a [sql, params] array, and both forms may be mixed in one
// transaction. Keys that a command does not know are ignored, in the arguments as well as in a
// statement.
TEST_F(DispatcherTest, ArrayFormAndExtraKeysAreAccepted) {
  ASSERT_TRUE(
      dispatcher_
          .dispatch("db_exec",
                    {{"sql", "CREATE TABLE t (x)"}, {"params", json::array()}, {"extra", 1}})
          .ok());
  // json::array is spelled out because nlohmann can take plain braces around a string and a value
  // for the key and value of an object.
  json statements = json::array(
      {json::array({"INSERT INTO t VALUES (?)", json::array({7})}),
       json::object(
           {{"sql", "INSERT INTO t VALUES (8)"}, {"params", json::array()}, {"note", "x"}})});
  auto done = dispatcher_.dispatch("db_tx", {{"statements", statements}});
  ASSERT_TRUE(done.ok()) << done.error();
  // One result is expected for each statement, in whichever form it was sent.
  EXPECT_EQ(done->value().size(), 2u);
  EXPECT_TRUE(dispatcher_.dispatch("db_path", json::object()).ok());
  EXPECT_TRUE(dispatcher_.dispatch("db_path", {{"unused", true}}).ok());
}

TEST(DispatcherExceptionTest, ExceptionsInABodyBecomeTheErrorText) {
  Dispatcher dispatcher;
  dispatcher.add("throws", {CommandThread::kWorker, [](const json& args) -> Result<json> {
                              return args.at("missing");  // nlohmann throws out_of_range
                            }});
  auto result = dispatcher.dispatch("throws", json::object());
  ASSERT_FALSE(result.ok());
  // rfind with position 0 tests for a prefix. Only the prefix is compared, as the rest is the
  // library's own wording.
  EXPECT_EQ(result.error().rfind("Command failed: ", 0), 0u) << result.error();
}

// Jobs that throw must be answered like the others, and in their turn: a failure may neither be
// lost nor overtake an earlier answer.
TEST(CommandQueueTest, AnswersKeepTheOrderOfRequests) {
  CommandQueue queue;
  std::mutex mutex;
  std::vector<int> answered;
  std::promise<void> all_done;
  constexpr int kJobs = 50;
  for (int i = 0; i < kJobs; ++i) {
    // Both lambdas copy i, since the loop may have moved on by the time they run.
    queue.submit(
        [i]() -> Result<json> {
          // Of the 50 jobs, 8 throw: 0, 7, 14 and so on up to 49.
          if (i % 7 == 0) throw std::runtime_error("boom");
          return json(i);
        },
        [&, i](Result<CommandAnswer> answer) {
          std::lock_guard<std::mutex> guard(mutex);
          answered.push_back(i);
          EXPECT_EQ(answer.ok(), i % 7 != 0);
          // The size reaches kJobs just once, so the promise is set once; setting it again would
          // throw.
          if (static_cast<int>(answered.size()) == kJobs) all_done.set_value();
        });
  }
  // After this wait every answer has been recorded, so the loop below can read the list without
  // the mutex.
  all_done.get_future().wait();
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(answered[i], i);
}

}  // namespace
}  // namespace orvelline
