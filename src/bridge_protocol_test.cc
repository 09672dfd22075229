/*
 * Checks the host's half of the bridge as text in and text out: which messages become requests,
 * and what JSON goes back. The script itself is not run here. Refusals and answers are compared
 * character by character, so rewording one in the code means changing it here too.
 */
#include "bridge_protocol.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

using nlohmann::json;

TEST(BridgeProtocolTest, RequestsCarryTheCommandAndItsArguments) {
  auto request =
      parse_bridge_request(R"({"command":"db_query","args":{"sql":"SELECT 1","params":[]}})");
  ASSERT_TRUE(request.ok()) << request.error();
  EXPECT_EQ(request->command, "db_query");
  // The braces become an object because each element is a pair starting with text. The empty list
  // has to be spelled json::array(), as empty braces would mean null.
  EXPECT_EQ(request->args, json({{"sql", "SELECT 1"}, {"params", json::array()}}));

  // No `args` is an empty object; other kinds pass through for the command to refuse by name.
  auto bare = parse_bridge_request(R"({"command":"db_path"})");
  ASSERT_TRUE(bare.ok()) << bare.error();
  EXPECT_EQ(bare->args, json::object());
  auto listed = parse_bridge_request(R"({"command":"db_query","args":[1]})");
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->args, json::array({1}));
}

TEST(BridgeProtocolTest, MalformedRequestsAreRefusedWithAReason) {
  // The cases follow the order of the parser's checks: not JSON, not an object, no text `command`.
  // The words after "found" come from json_kind, hence "sequence" for an array.
  const std::pair<const char*, const char*> cases[] = {
      {"", "Invalid command request: the message is not JSON"},
      {"{\"command\":", "Invalid command request: the message is not JSON"},
      {"\"db_path\"", "Invalid command request: expected an object, found string \"db_path\""},
      {"[]", "Invalid command request: expected an object, found sequence"},
      {"null", "Invalid command request: expected an object, found null"},
      {"{}", "Invalid command request: `command` must be the command's name as text"},
      {R"({"command":7})", "Invalid command request: `command` must be the command's name as text"},
      {R"({"command":null,"args":{}})",
       "Invalid command request: `command` must be the command's name as text"},
  };
  for (const auto& [message, expected] : cases) {
    auto request = parse_bridge_request(message);
    ASSERT_FALSE(request.ok()) << message;
    EXPECT_EQ(request.error(), expected) << message;
  }
}

TEST(BridgeProtocolTest, AnswersSayWhetherTheCommandSucceeded) {
  EXPECT_EQ(bridge_answer_text(CommandAnswer(CommandValue::array({CommandValue{{"n", 1}}}))),
            R"({"ok":true,"value":[{"n":1}]})");
  // A null answer still carries `value`, so the page's Promise resolves to null and not to
  // undefined.
  EXPECT_EQ(bridge_answer_text(CommandAnswer(CommandValue(nullptr))),
            R"({"ok":true,"value":null})");
  // Text a body wrote itself (a query's rows) goes out as it is.
  EXPECT_EQ(bridge_answer_text(CommandAnswer(JsonText{R"([{"a":1.0,"b":"x"}])"})),
            R"({"ok":true,"value":[{"a":1.0,"b":"x"}]})");
  // "ok" is expected before "error", the order in which bridge_answer_text lists them, so
  // CommandValue has to keep insertion order; a type that sorts its keys would fail here.
  EXPECT_EQ(bridge_answer_text(Error{"Command db_nope not found"}),
            R"({"ok":false,"error":"Command db_nope not found"})");
  // Bytes that are not UTF-8 in an error text become U+FFFD instead of failing the answer.
  EXPECT_EQ(bridge_answer_text(Error{"bad \xff byte"}),
            "{\"ok\":false,\"error\":\"bad \xef\xbf\xbd byte\"}");
}

}  // namespace
}  // namespace orvelline
