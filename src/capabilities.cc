/*
 * Reads the grant of plugin commands and opener addresses from JSON, and answers whether a given
 * request falls within it. Parsing is strict and stops at the first problem, so a Capability comes
 * out complete or not at all. The checks only read the Capability passed to them and keep no state
 * of their own. The file-system patterns are merely stored here, not matched.
 */
#include "capabilities.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "capabilities_data.h"

namespace orvelline {
namespace {

constexpr char kPluginPrefix[] = "plugin:";

// An absent key reads as an empty list, but a null or another kind is refused. `where` is the
// dotted path that opens the message, as "scopes.fs" does in "scopes.fs.deny must hold only
// non-empty texts".
Result<std::vector<std::string>> text_list(const nlohmann::json& parent, const char* key,
                                           const std::string& where) {
  const auto found = parent.find(key);
  if (found == parent.end()) return std::vector<std::string>{};
  if (!found->is_array()) return Error{where + "." + key + " must be a list of texts"};
  std::vector<std::string> texts;
  for (const auto& element : *found) {
    if (!element.is_string() || element.get_ref<const std::string&>().empty()) {
      return Error{where + "." + key + " must hold only non-empty texts"};
    }
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

Result<std::set<std::string, std::less<>>> command_names(const nlohmann::json& commands) {
  if (!commands.is_object()) return Error{"commands must map each group to its command names"};
  std::set<std::string, std::less<>> names;
  for (const auto& [group, _] : commands.items()) {
    auto listed = text_list(commands, group.c_str(), "commands");
    if (!listed) return Error{listed.error()};
    for (const auto& command : *listed) {
      std::string name = kPluginPrefix;
      name.append(group).append("|").append(command);
      // insert answers false for a name already in the set, which makes a repeated entry an error.
      // The message is put together from group and command, because `name` has been moved from.
      if (!names.insert(std::move(name)).second) {
        return Error{"commands." + group + " names " + command.c_str() + " twice"};
      }
    }
  }
  return names;
}

std::string lower_scheme(std::string_view address) {
  std::string text(address);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return text;
  std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "*" matches any run of characters (slashes included), everything else itself.
bool wildcard_match(const std::string& pattern, const std::string& text) {
  // FNM_PATHNAME is left out so that "*" also spans slashes, and FNM_NOESCAPE makes a backslash an
  // ordinary character.
  return fnmatch(pattern.c_str(), text.c_str(), FNM_NOESCAPE) == 0;
}

}  // namespace

Result<Capability> parse_capability(std::string_view json_text) {
  const auto root = nlohmann::json::parse(json_text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return Error{"Invalid capability file: not a JSON object"};
  }
  const auto invalid = [](const std::string& text) {
    return Error{"Invalid capability file: " + text};
  };
  Capability capability;
  // A file without "windows" is accepted, but the list is then empty and check_command refuses
  // plugin commands from every window. "commands", in contrast, must be present.
  auto windows = text_list(root, "windows", "capability");
  if (!windows) return invalid(windows.error());
  capability.windows = std::move(windows.value());
  const auto commands = root.find("commands");
  if (commands == root.end()) return invalid("commands is missing");
  auto names = command_names(*commands);
  if (!names) return invalid(names.error());
  capability.commands = std::move(names.value());

  const nlohmann::json no_scopes = nlohmann::json::object();
  const auto scopes_found = root.find("scopes");
  // Both arms are named objects, so the reference binds without a copy. A file without "scopes"
  // ends up with empty path and address lists, and then no address matches.
  const nlohmann::json& scopes = scopes_found != root.end() ? *scopes_found : no_scopes;
  // Has to precede the value() calls below, which throw when called on something that is not an
  // object.
  if (!scopes.is_object()) return invalid("scopes must be an object");
  const nlohmann::json fs = scopes.value("fs", nlohmann::json::object());
  const nlohmann::json opener = scopes.value("opener", nlohmann::json::object());
  if (!fs.is_object() || !opener.is_object()) return invalid("each scope must be an object");
  auto fs_allow = text_list(fs, "allow", "scopes.fs");
  if (!fs_allow) return invalid(fs_allow.error());
  auto fs_deny = text_list(fs, "deny", "scopes.fs");
  if (!fs_deny) return invalid(fs_deny.error());
  auto urls = text_list(opener, "allow", "scopes.opener");
  if (!urls) return invalid(urls.error());
  capability.fs = {std::move(fs_allow.value()), std::move(fs_deny.value())};
  capability.opener_urls = std::move(urls.value());
  return capability;
}

// Parses the compiled-in text anew on each call, and can fail as parsing a file does.
Result<Capability> builtin_capability() { return parse_capability(build::kCapabilitiesJson); }

bool is_plugin_command(std::string_view name) { return name.starts_with(kPluginPrefix); }

Status check_command(const Capability& capability, std::string_view window, std::string_view name) {
  if (!is_plugin_command(name)) return ok_status();
  const bool window_granted = std::find(capability.windows.begin(), capability.windows.end(),
                                        window) != capability.windows.end();
  // The full name must match exactly, including case and trailing blanks. A missing grant, an
  // unknown command and a wrong window all get the same refusal text.
  if (window_granted && capability.commands.contains(name)) return ok_status();
  return Error{"Command " + std::string(name) + " not allowed by ACL"};
}

bool opener_url_allowed(const Capability& capability, std::string_view address) {
  // Bytes are taken as unsigned, so those from 0x80 up in UTF-8 text do not turn negative and pass
  // for control characters.
  const bool clean = std::none_of(address.begin(), address.end(),
                                  [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
  // The empty address needs its own test, because none_of is true for an empty range.
  if (address.empty() || !clean) return false;
  // Matching is case-sensitive after this step, so patterns must spell their schemes in lower
  // case.
  const std::string normalised = lower_scheme(address);
  return std::any_of(
      capability.opener_urls.begin(), capability.opener_urls.end(),
      [&](const std::string& pattern) { return wildcard_match(pattern, normalised); });
}

}  // namespace orvelline
