// What the page may ask of the desktop through the plugin and built-in commands: the grant of the
// window "main" (config/capabilities.json, compiled in), checked before any such command runs.
// The program's own commands (db_query, print_webview, ...) need no grant.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace orvelline {

inline constexpr char kMainWindowLabel[] = "main";

// Path patterns over the scope variables ("$APPDATA/**"); see fs_scope.h for their matching.
struct PathScopePatterns {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct Capability {
  std::vector<std::string> windows;
  // Full command names: "plugin:" + group + "|" + command.
  std::set<std::string, std::less<>> commands;
  PathScopePatterns fs;
  // Address patterns of the opener: "*" stands for any run of characters.
  std::vector<std::string> opener_urls;
};

// Reads a capability file; a malformed one is refused with what is wrong in it.
Result<Capability> parse_capability(std::string_view json_text);

// The compiled-in config/capabilities.json.
Result<Capability> builtin_capability();

// "plugin:fs|read_file" and the like: the commands the grant applies to.
bool is_plugin_command(std::string_view name);

// Ok when `window` may run the plugin command `name`; else "Command {name} not allowed by ACL".
// Program commands (no "plugin:" prefix) always pass.
Status check_command(const Capability& capability, std::string_view window, std::string_view name);

// True when the opener may hand `address` to the system: it matches an allowed pattern. The
// scheme is compared without regard to case; addresses with blanks or control characters never
// match.
bool opener_url_allowed(const Capability& capability, std::string_view address);

}  // namespace orvelline
