/*
 * Holds the compiled-in grant to what the program expects of it, and the parser to its error
 * texts. The first three tests read the real configuration through main_grant, so editing that
 * file can make them fail without a change in the code. The last one feeds small texts of its own
 * to parse_capability.
 */
#include "capabilities.h"

#include <gtest/gtest.h>

#include <map>

namespace orvelline {
namespace {

// EXPECT, because ASSERT works only in functions that return void. If parsing fails, the caller
// gets an empty Capability and its own checks fail in turn, instead of reading a value that is not
// there.
Capability main_grant() {
  auto capability = builtin_capability();
  EXPECT_TRUE(capability.ok()) << capability.error();
  return capability.ok() ? capability.value() : Capability{};
}

TEST(CapabilitiesTest, TheMainWindowHoldsTheGrantsOfEachGroup) {
  const Capability capability = main_grant();
  EXPECT_EQ(capability.windows, std::vector<std::string>{"main"});
  std::map<std::string, int> per_group;
  for (const auto& name : capability.commands) {
    // 7 is the length of "plugin:", and substr takes a length, so it is subtracted from the
    // position of the bar: in "plugin:fs|read_file" the bar is at 9, which leaves 2 characters,
    // "fs".
    ++per_group[name.substr(7, name.find('|') - 7)];
  }
  // Only the number of commands per group is held, not their names. These numbers add up to the
  // 114 checked below, so a grant added or withdrawn changes both.
  const std::map<std::string, int> expected = {
      {"app", 8},       {"event", 4},  {"image", 5},   {"menu", 22},   {"path", 8},
      {"resources", 1}, {"tray", 12},  {"webview", 4}, {"window", 28}, {"dialog", 3},
      {"fs", 10},       {"opener", 3}, {"process", 2}, {"updater", 4},
  };
  EXPECT_EQ(per_group, expected);
  EXPECT_EQ(capability.commands.size(), 114U);
}

TEST(CapabilitiesTest, RefusesPluginCommandsWithoutAGrantAndPassesProgramCommands) {
  const Capability capability = main_grant();
  struct Case {
    const char* window;
    const char* command;
    const char* refusal;  // nullptr: allowed
  };
  // Besides plain grants and missing ones, the cases cover near misses: a trailing blank and an
  // upper-case group are refused, since names are compared exactly. The window "second" is refused
  // a command that "main" may run, yet may run db_path, because names without the prefix pass
  // before the window is looked at.
  const Case cases[] = {
      {"main", "plugin:fs|read_file", nullptr},
      {"main", "plugin:fs|write_file", nullptr},
      {"main", "plugin:dialog|message", nullptr},
      {"main", "plugin:opener|open_url", nullptr},
      {"main", "plugin:process|exit", nullptr},
      {"main", "plugin:window|title", nullptr},
      {"main", "db_query", nullptr},
      {"main", "launch_installer", nullptr},
      {"main", "plugin:fs|remove", "Command plugin:fs|remove not allowed by ACL"},
      {"main", "plugin:fs|rename", "Command plugin:fs|rename not allowed by ACL"},
      {"main", "plugin:fs|copy_file", "Command plugin:fs|copy_file not allowed by ACL"},
      {"main", "plugin:fs|write_text_file", "Command plugin:fs|write_text_file not allowed by ACL"},
      {"main", "plugin:window|set_title", "Command plugin:window|set_title not allowed by ACL"},
      {"main", "plugin:shell|execute", "Command plugin:shell|execute not allowed by ACL"},
      {"main", "plugin:fs|read_file ", "Command plugin:fs|read_file  not allowed by ACL"},
      {"main", "plugin:FS|read_file", "Command plugin:FS|read_file not allowed by ACL"},
      {"second", "plugin:fs|read_file", "Command plugin:fs|read_file not allowed by ACL"},
      {"second", "db_path", nullptr},
  };
  for (const auto& c : cases) {
    const Status status = check_command(capability, c.window, c.command);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(status.ok()) << c.window << " " << c.command << ": " << status.error();
    } else {
      // Stops at the first command that was wrongly let through, as there is no refusal text to
      // compare then.
      ASSERT_FALSE(status.ok()) << c.window << " " << c.command;
      EXPECT_EQ(status.error(), c.refusal);
    }
  }
}

TEST(CapabilitiesTest, TheOpenerTakesOnlyMailPhoneAndWebAddresses) {
  const Capability capability = main_grant();
  const std::pair<const char*, bool> cases[] = {
      {"mailto:owner@example.com?subject=Invoice%20INV-7", true},
      {"tel:+919800000000", true},
      {"http://example.com/", true},
      {"https://wa.me/919800000000?text=Hello", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"ftp://example.com/file", false},
      {"file:///home/shop/.local/share/com.orvelline.pos/.field-key", false},
      {"javascript:alert(1)", false},
      {"orvelline://app/", false},
      {"https:example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"", false},
  };
  for (const auto& [address, allowed] : cases) {
    EXPECT_EQ(opener_url_allowed(capability, address), allowed) << address;
  }
}

TEST(CapabilitiesTest, RefusesMalformedCapabilityFiles) {
  // Each text is sound up to the one rule it breaks, because the parser reports only the first
  // problem. In the last one the empty "commands" object is valid, which lets parsing get as far
  // as the scopes; "windows" can be left out for the same reason.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "Invalid capability file: not a JSON object"},
      {"{", "Invalid capability file: not a JSON object"},
      {R"({"windows": ["main"]})", "Invalid capability file: commands is missing"},
      {R"({"commands": {"fs": "read_file"}})",
       "Invalid capability file: commands.fs must be a list of texts"},
      {R"({"commands": {"fs": ["read_file", "read_file"]}})",
       "Invalid capability file: commands.fs names read_file twice"},
      {R"({"commands": {}, "scopes": {"fs": {"deny": [""]}}})",
       "Invalid capability file: scopes.fs.deny must hold only non-empty texts"},
  };
  for (const auto& [text, error] : cases) {
    auto parsed = parse_capability(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error(), error);
  }
}

}  // namespace
}  // namespace orvelline
