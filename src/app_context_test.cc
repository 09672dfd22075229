/*
 * Tests the context built from the compiled-in configuration, then the policy and address helpers
 * on literal text. The first two tests depend on the build's own settings, so a changed
 * configuration can fail them with the code untouched. The others need nothing but their inputs.
 */
#include "app_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvelline {
namespace {

// The identifier, version, title and sizes are pinned here, so a new version number in the
// configuration needs the same change in this test.
TEST(AppContextTest, IdentityAndWindowComeFromTheConfiguration) {
  auto context = create_context();
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->identifier, "com.orvelline.pos");
  EXPECT_EQ(context->version, "1.1.3");
  EXPECT_EQ(context->window.label, "main");
  EXPECT_EQ(context->window.title, "Orvelline POS — Fine Jewellery & Watch Billing");
  EXPECT_EQ(context->window.width, 1360);
  EXPECT_EQ(context->window.min_height, 720);
  EXPECT_EQ(context->content_security_policy.rfind(
                "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src "
                "'self' data: "
                "blob:; font-src 'self' data:; connect-src 'self' https://",
                0),
            0u)
      << context->content_security_policy;
}

// Reads the service file while the test runs, whereas create_context uses values fixed at build
// time, so the two must agree. The keys are listed in the order connect_sources appends them, as
// the comparison is of exact text.
TEST(AppContextTest, PageConnectsOnlyToTheOriginsOfTheServiceFile) {
  std::ifstream file(ORVELLINE_SERVICES_JSON_PATH);
  ASSERT_TRUE(file) << "cannot read " << ORVELLINE_SERVICES_JSON_PATH;
  const auto services = nlohmann::json::parse(file);
  std::string expected = "connect-src 'self'";
  for (const char* key :
       {"spotPriceServiceUrl", "exchangeRateServiceUrl", "updateHostUrl", "updateMirrorUrl"}) {
    // Adds a space even for an empty origin, which connect_sources leaves out, so a service
    // address without a scheme fails the comparison.
    expected += " " + origin_of(services.at(key).get<std::string>());
  }
  auto context = create_context();
  ASSERT_TRUE(context.ok()) << context.error();
  const std::string& policy = context->content_security_policy;
  const std::size_t directive = policy.find("connect-src");
  ASSERT_NE(directive, std::string::npos) << policy;
  // When connect-src is the last directive, find gives npos and the length becomes huge; substr
  // then stops at the end of the policy.
  EXPECT_EQ(policy.substr(directive, policy.find(';', directive) - directive), expected);
}

// Covers a directive in the middle, where the hashes must stay before the ';', one at the end, and
// an empty list, which leaves the policy as it was.
TEST(AppContextTest, ScriptHashesJoinTheScriptDirective) {
  EXPECT_EQ(with_script_hashes("default-src 'self'; script-src 'self'; img-src 'self'",
                               {"'sha256-AA='", "'sha256-BB='"}),
            "default-src 'self'; script-src 'self' 'sha256-AA=' 'sha256-BB='; img-src 'self'");
  EXPECT_EQ(with_script_hashes("script-src 'self'", {"'sha256-AA='"}),
            "script-src 'self' 'sha256-AA='");
  EXPECT_EQ(with_script_hashes("script-src 'self'", {}), "script-src 'self'");
}

TEST(AppContextTest, SourcesJoinTheirDirectiveOrAddIt) {
  EXPECT_EQ(with_sources("default-src 'self'; connect-src 'self' https://a.example", "connect-src",
                         {"http://127.0.0.1:4100"}),
            "default-src 'self'; connect-src 'self' https://a.example http://127.0.0.1:4100");
  // With no connect-src to extend, the directive is added with 'self' ahead of the new source.
  EXPECT_EQ(with_sources("default-src 'self'", "connect-src", {"http://127.0.0.1:4100"}),
            "default-src 'self'; connect-src 'self' http://127.0.0.1:4100");
}

TEST(AppContextTest, OnlyALoopbackAddressIsALocalUpdateHost) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"http://127.0.0.1:4100", "http://127.0.0.1:4100"},
      {"http://127.0.0.1:65535/", "http://127.0.0.1:65535"},
      {"http://127.0.0.1:65536", std::nullopt},
      {"http://127.0.0.1:0", std::nullopt},
      {"http://127.0.0.1:", std::nullopt},
      {"http://127.0.0.1:80/orvelline", std::nullopt},
      {"http://127.0.0.1:80@evil.example", std::nullopt},
      {"http://127.0.0.1.evil.example:80", std::nullopt},
      {"https://updates.example.com", std::nullopt},
      {"http://localhost:4100", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [address, origin] : cases) {
    EXPECT_EQ(loopback_update_host(address), origin) << address;
  }
}

// A port belongs to the origin and is kept; the path is dropped.
TEST(AppContextTest, OriginOfAnAddress) {
  EXPECT_EQ(origin_of("https://api.example.com/v6/latest"), "https://api.example.com");
  EXPECT_EQ(origin_of("https://api.example.com:8443"), "https://api.example.com:8443");
  EXPECT_EQ(origin_of("not an address"), "");
}

}  // namespace
}  // namespace orvelline
