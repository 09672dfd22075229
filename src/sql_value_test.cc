/*
 * Checks the conversions between JSON and SQLite by sending values through real statements. The
 * first tests compare parsed values, and the exact-text test compares the answer character by
 * character, since parsing would hide key order and number spelling. Further tests cover a cached
 * statement whose table has changed, and the UTF-8 repair by itself.
 */
#include "sql_value.h"

#include <gtest/gtest.h>

#include "sql_commands.h"
#include "test_support.h"
#include "utf8.h"

namespace orvelline {
namespace {

using nlohmann::json;
using testing::query_rows;

// Needs no table of its own: most of its statements select literals or a bound parameter.
class ValueMappingTest : public testing::DatabaseFixture {
 protected:
  // Binds `param` and answers what SQLite stored: its type name and its value as the page reads it.
  std::pair<std::string, json> round_trip(const json& param) {
    // ?1 appears twice but is a single parameter, so an array of one value is enough. typeof shows
    // the storage class, which the value read back may not reveal.
    auto rows = query_rows(state(), "SELECT typeof(?1) AS t, ?1 AS v", json::array({param}));
    EXPECT_TRUE(rows.ok()) << rows.error();
    return {(*rows)[0]["t"].get<std::string>(), (*rows)[0]["v"]};
  }
};

// The type is checked beside the value because JSON comparison treats 5 and 5.0 as equal, so the
// value alone would not show which was stored.
TEST_F(ValueMappingTest, ParametersBindAsThePageExpects) {
  struct Case {
    std::string param_json;
    std::string stored_type;
    json read_back;
  };
  // The edges of the 64-bit range are the delicate cases: 2^63 clamps to the maximum while 1e19
  // stays a real. -0.0 is whole and so loses its sign as the integer 0. The smallest integer is
  // written as a subtraction because C++ has no negative literals, and 9223372036854775808 does
  // not fit the signed type.
  const Case cases[] = {
      {"null", "null", nullptr},
      {"true", "integer", 1},
      {"false", "integer", 0},
      {"5.0", "integer", 5},
      {"5.5", "real", 5.5},
      {"1e300", "real", 1e300},
      {"-0.0", "integer", 0},
      {"9223372036854775807", "integer", 9223372036854775807LL},
      {"-9223372036854775808", "integer", json::number_integer_t(-9223372036854775807LL - 1)},
      {"9223372036854775808.0", "integer", 9223372036854775807LL},  // 2^63 clamps to the maximum
      {"-9223372036854775808.0", "integer", json::number_integer_t(-9223372036854775807LL - 1)},
      {"18446744073709551615", "integer",
       9223372036854775807LL},  // unsigned beyond the signed range
      {"1e19", "real", 1e19},   // whole, but above 2^63
      {"\"text\"", "text", "text"},
      {"{\"b\":1,\"a\":[true,null]}", "text", "{\"a\":[true,null],\"b\":1}"},
      {"[1, 2.5, \"x\"]", "text", "[1,2.5,\"x\"]"},
  };
  for (const auto& c : cases) {
    auto [type, value] = round_trip(json::parse(c.param_json));
    EXPECT_EQ(type, c.stored_type) << c.param_json;
    EXPECT_EQ(value, c.read_back) << c.param_json;
  }
}

TEST_F(ValueMappingTest, ColumnsReadAsThePageExpects) {
  struct Case {
    std::string select;
    json expected;
  };
  // 1e308 * 10 overflows to infinity, which JSON cannot express. In Base64, three bytes give four
  // characters with no padding, two bytes end in one equals sign and a single byte in two.
  const Case cases[] = {
      {"SELECT NULL AS v", nullptr},
      {"SELECT 9223372036854775807 AS v", 9223372036854775807LL},
      {"SELECT 2.25 AS v", 2.25},
      {"SELECT 1e308 * 10 AS v", nullptr},     // infinity
      {"SELECT -(1e308 * 10) AS v", nullptr},  // negative infinity
      {"SELECT X'' AS v", ""},                 // empty blob
      {"SELECT X'00FF10' AS v", "AP8Q"},
      {"SELECT X'41' AS v", "QQ=="},  // padded
      {"SELECT X'4142' AS v", "QUI="},
      {"SELECT CAST(X'61FF62' AS TEXT) AS v",
       "a\xEF\xBF\xBD"
       "b"},                                                // invalid UTF-8 replaced
      {"SELECT CAST(X'C3' AS TEXT) AS v", "\xEF\xBF\xBD"},  // cut sequence
      {"SELECT 'Façade ₹' AS v", "Façade ₹"},
  };
  for (const auto& c : cases) {
    auto rows = query_rows(state(), c.select, json::array());
    ASSERT_TRUE(rows.ok()) << c.select << ": " << rows.error();
    EXPECT_EQ((*rows)[0]["v"], c.expected) << c.select;
  }
}

// The answer's exact text: what the page has always received, byte for byte.
TEST_F(ValueMappingTest, AnswerTextIsExactlyWhatThePageReads) {
  struct Case {
    std::string select;
    std::string answer;
  };
  // Reals keep a mark of their type: 100.0 does not shrink to 100, and -0.0 keeps its sign here
  // because it is read from a column, not bound as a parameter. The three bytes ED A0 80 encode a
  // surrogate, which UTF-8 forbids, and each becomes its own U+FFFD. In the key order, capital B
  // (66) comes before a (97), and the empty name before both.
  const Case cases[] = {
      {"SELECT NULL AS v", R"([{"v":null}])"},
      {"SELECT 9223372036854775807 AS v, -9223372036854775808 AS w",
       R"([{"v":9223372036854775807,"w":-9223372036854775808}])"},
      {"SELECT 2.25 AS v, -0.0 AS w, 1e308 AS x, 5e-324 AS y, 0.1 AS z",
       R"([{"v":2.25,"w":-0.0,"x":1e+308,"y":5e-324,"z":0.1}])"},
      {"SELECT 100.0 AS v, 1e21 AS w, 1e-7 AS x, 123456789.125 AS y, 1.0 / 3 AS z",
       R"([{"v":100.0,"w":1e+21,"x":1e-07,"y":123456789.125,"z":0.3333333333333333}])"},
      {"SELECT 1e308 * 10 AS v, -(1e308 * 10) AS w", R"([{"v":null,"w":null}])"},
      {"SELECT X'' AS v, X'00FF10' AS w, X'41' AS x", R"([{"v":"","w":"AP8Q","x":"QQ=="}])"},
      {"SELECT CAST(X'61FF62' AS TEXT) AS v, CAST(X'C3' AS TEXT) AS w, "
       "CAST(X'EDA080' AS TEXT) AS x",
       "[{\"v\":\"a\xEF\xBF\xBD"
       "b\",\"w\":\"\xEF\xBF\xBD\","
       "\"x\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}]"},
      {"SELECT 'Façade ₹' AS v, 'quote \" back \\ slash /' AS w, "
       "char(0, 1, 8, 9, 10, 12, 13, 31, 127) AS x",
       "[{\"v\":\"Façade ₹\",\"w\":\"quote \\\" back \\\\ slash /\","
       "\"x\":\"\\u0000\\u0001\\b\\t\\n\\f\\r\\u001f\x7f\"}]"},
      // Keys in ascending byte order; a repeated name keeps the later column.
      {"SELECT 1 AS b, 2 AS a, 3 AS B, 4 AS ab, 5 AS x, 6 AS x, 7 AS ''",
       R"([{"":7,"B":3,"a":2,"ab":4,"b":1,"x":6}])"},
      {"SELECT 1 AS \"a\"\"b\", 2 AS \"tab\tname\", 3 AS \"₹\"",
       R"([{"a\"b":1,"tab\tname":2,"₹":3}])"},
      {"SELECT 1 AS v WHERE 0", "[]"},
      {"SELECT 1 AS v UNION ALL SELECT 2", R"([{"v":1},{"v":2}])"},
  };
  for (const auto& c : cases) {
    // Calls db_query directly, because query_rows answers parsed JSON and the original text would
    // be lost.
    auto rows = db_query(state(), c.select, json::array());
    ASSERT_TRUE(rows.ok()) << c.select << ": " << rows.error();
    EXPECT_EQ(rows->text, c.answer) << c.select;
  }
}

// Both SELECT texts are identical, so the second can be served by the statement kept from the
// first. SQLite prepares it again during the step, and the new column b appears only if the names
// are read after that.
TEST_F(ValueMappingTest, ACachedSelectAllFollowsAChangedTable) {
  ASSERT_TRUE(db_exec(state(), "CREATE TABLE t (a)", json::array()).ok());
  ASSERT_TRUE(db_exec(state(), "INSERT INTO t VALUES (1)", json::array()).ok());
  EXPECT_EQ(db_query(state(), "SELECT * FROM t", json::array())->text, R"([{"a":1}])");
  ASSERT_TRUE(db_exec(state(), "ALTER TABLE t ADD COLUMN b DEFAULT 'x'", json::array()).ok());
  EXPECT_EQ(db_query(state(), "SELECT * FROM t", json::array())->text, R"([{"a":1,"b":"x"}])");
}

// The number of replacements depends on how far a sequence was valid. E2 82 is a proper beginning
// that lacks its last byte, so it gives one U+FFFD and the x after it survives. ED cannot be
// followed by A0, so ED A0 80 gives three.
TEST(Utf8Test, SanitizeKeepsValidTextAndReplacesEachBadByte) {
  EXPECT_EQ(sanitize_utf8("plain"), "plain");
  EXPECT_EQ(sanitize_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(sanitize_utf8("\xF0\x9F\x92\x8E"), "\xF0\x9F\x92\x8E");                  // gem stone
  EXPECT_EQ(sanitize_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong
  EXPECT_EQ(sanitize_utf8("\xE2\x82x"), "\xEF\xBF\xBDx");  // a cut sequence is one bad run
}

}  // namespace
}  // namespace orvelline
