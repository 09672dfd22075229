// The application context: identity, window and content security policy, from config/app.json
// and the build's service settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace orvelline {

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  WindowConfig window;
  // The policy sent with every HTML document, before the page's script hashes are added.
  std::string content_security_policy;
  std::vector<std::string> update_endpoints;
  std::string updater_pubkey;
};

Result<AppContext> create_context();

// `policy` with the given source expressions appended to `directive` (which is added, allowing
// 'self' as well, when the policy has none).
std::string with_sources(const std::string& policy, const std::string& directive,
                         const std::vector<std::string>& sources);

// `policy` with the given source expressions appended to its script-src directive.
std::string with_script_hashes(const std::string& policy, const std::vector<std::string>& hashes);

// The origin of a local update host for a run under automation: only "http://127.0.0.1:<port>"
// (a trailing "/" allowed) is taken, so no setting can point updates at another machine.
std::optional<std::string> loopback_update_host(const std::string& address);

// "https://host:port/path" -> "https://host:port"; empty for text without a scheme.
std::string origin_of(const std::string& url);

}  // namespace orvelline
