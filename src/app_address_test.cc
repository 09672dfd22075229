/*
 * Runs both address tests over tables of addresses and expected answers. Many of the rows are near
 * misses, which a looser prefix or scheme comparison would let through.
 */
#include "app_address.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

TEST(AppAddressTest, OnlyThePagesOwnOriginCountsAsInside) {
  const std::pair<const char*, bool> cases[] = {
      {"orvelline://app/", true},
      {"orvelline://app", true},
      {"orvelline://app/assets/index.js", true},
      {"orvelline://app/?route=sales", true},
      {"orvelline://app#top", true},
      {"ORVELLINE://APP/", true},
      {"blob:orvelline://app/6f1c1b9e-3a52-4c4b-9d0e-2d1f0c8f7a10", true},
      {"orvelline://apple/", false},
      {"orvelline://app.example.com/", false},
      {"orvelline://app:8080/", false},
      {"orvelline://app@evil/", false},
      {"orvelline://other/", false},
      {"orvelline:app/", false},
      {"blob:https://example.com/6f1c1b9e", false},
      {"https://app/", false},
      {"file:///home/shop/invoice.pdf", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [address, inside] : cases) EXPECT_EQ(is_app_address(address), inside) << address;
}

// "https-evil" is a well-formed scheme, since '-' is allowed, so only comparing the whole name
// refuses it. "//example.com/" and "example.com" have no colon and so give an empty scheme.
TEST(AppAddressTest, OnlyWebMailAndPhoneLinksGoToTheSystem) {
  const std::pair<const char*, bool> cases[] = {
      {"https://wa.me/919800000000", true},
      {"http://example.com/", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:owner@example.com?subject=Invoice", true},
      {"tel:+919800000000", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"orvelline://app/", false},
      {"data:text/html,hi", false},
      {"smb://server/share", false},
      {"https-evil://example.com/", false},
      {"//example.com/", false},
      {"example.com", false},
      {"", false},
  };
  for (const auto& [address, external] : cases) {
    EXPECT_EQ(opens_in_system_handler(address), external) << address;
  }
}

}  // namespace
}  // namespace orvelline
