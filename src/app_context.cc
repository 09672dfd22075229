/*
 * Builds the application context from the JSON configuration and service addresses compiled into
 * the program, and edits content security policies as text. create_context parses the JSON, checks
 * the version, adds the services' origins to the policy and fills the update host into the
 * endpoints. The policy helpers return a changed copy, so sources can be added in several steps.
 */
#include "app_context.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string_view>

#include "build_settings.h"

namespace orvelline {
namespace {

// Accepts exactly three runs of digits joined by dots. "1.1.3" passes; "1.1." ends with two parts,
// and "1.2.3-beta" stops at the '-' because that is no dot.
bool valid_semver(const std::string& version) {
  int parts = 0;
  std::size_t i = 0;
  while (i < version.size()) {
    const std::size_t start = i;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) ++i;
    if (i == start) return false;
    ++parts;
    if (i == version.size()) break;
    if (version[i] != '.' || parts == 3) return false;
    ++i;
  }
  return parts == 3;
}

// Each origin brings its own leading space, so the result can be put straight after a policy's
// last source. An address without a scheme adds nothing.
std::string connect_sources() {
  std::string sources;
  for (const char* url : {build::kSpotPriceServiceUrl, build::kExchangeRateServiceUrl,
                          build::kUpdateHostUrl, build::kUpdateMirrorUrl}) {
    if (std::string origin = origin_of(url); !origin.empty()) sources += " " + origin;
  }
  return sources;
}

}  // namespace

std::string origin_of(const std::string& url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return "";
  // The search starts past "://", or the scheme's own slashes would end the origin. With no later
  // '/', path_start is npos and substr keeps the whole text.
  const std::size_t path_start = url.find('/', scheme_end + 3);
  return url.substr(0, path_start);
}

std::string with_sources(const std::string& policy, const std::string& directive,
                         const std::vector<std::string>& sources) {
  if (sources.empty()) return policy;
  std::string extra;
  for (const auto& source : sources) extra += " " + source;
  const std::size_t at = policy.find(directive);
  // A directive of its own replaces the default-src fallback, so 'self' has to be named again or
  // the page would lose its own origin for that directive.
  if (at == std::string::npos) return policy + "; " + directive + " 'self'" + extra;
  const std::size_t end = policy.find(';', at);
  std::string result = policy;
  // The sources go in before the directive's ';', or at the end when it is the last one:
  // "script-src 'self'; img-src 'self'" grows just ahead of the ';'.
  result.insert(end == std::string::npos ? result.size() : end, extra);
  return result;
}

std::string with_script_hashes(const std::string& policy, const std::vector<std::string>& hashes) {
  return with_sources(policy, "script-src", hashes);
}

std::optional<std::string> loopback_update_host(const std::string& address) {
  static constexpr std::string_view kLoopback = "http://127.0.0.1:";
  std::string origin = address;
  if (!origin.empty() && origin.back() == '/') origin.pop_back();
  if (origin.rfind(kLoopback, 0) != 0) return std::nullopt;
  const std::string port = origin.substr(kLoopback.size());
  // At most five digits keeps std::stoi below from overflowing. Refusing a leading '0' rules out
  // port 0 and spellings such as "080".
  if (port.empty() || port.size() > 5 || port.front() == '0') return std::nullopt;
  if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  if (std::stoi(port) > 65535) return std::nullopt;
  return origin;
}

Result<AppContext> create_context() {
  // A syntax error, a missing key or a value of the wrong type makes the JSON library throw; the
  // handler below turns that into an Error.
  try {
    const auto config = nlohmann::json::parse(build::kAppConfigJson);
    AppContext context;
    const auto& identity = config.at("identity");
    context.product_name = identity.at("productName").get<std::string>();
    context.version = identity.at("version").get<std::string>();
    if (!valid_semver(context.version)) return Error{"invalid version " + context.version};
    context.identifier = identity.at("identifier").get<std::string>();
    context.description = identity.at("description").get<std::string>();
    const auto& window = config.at("window");
    context.window = {window.at("label").get<std::string>(), window.at("url").get<std::string>(),
                      window.at("title").get<std::string>(), window.at("width").get<int>(),
                      window.at("height").get<int>(),        window.at("minWidth").get<int>(),
                      window.at("minHeight").get<int>()};
    // The origins land in whichever directive ends the configured policy, so connect-src must stay
    // last there, with no ';' after it.
    context.content_security_policy =
        config.at("security").at("csp").get<std::string>() + connect_sources();
    const std::string update_host = build::kUpdateHostUrl;
    for (const auto& endpoint : config.at("updater").at("endpoints")) {
      std::string text = endpoint.get<std::string>();
      // "{updateHost}" is 12 characters long, the count replaced below. An endpoint without it is
      // kept as written.
      if (auto at = text.find("{updateHost}"); at != std::string::npos)
        text.replace(at, 12, update_host);
      context.update_endpoints.push_back(text);
    }
    context.updater_pubkey = build::kUpdaterPubkey;
    return context;
  } catch (const std::exception& e) {
    return Error{std::string("invalid application configuration: ") + e.what()};
  }
}

}  // namespace orvelline
