// The page's own origin, "orvelline://app", and which addresses the program hands to the system.
#pragma once

#include <string_view>

namespace orvelline {

inline constexpr char kAppScheme[] = "orvelline";
inline constexpr char kAppHost[] = "app";
inline constexpr char kAppStartAddress[] = "orvelline://app/";

// True for addresses inside the page's origin: "orvelline://app" with any path, query or
// fragment, and the blob: addresses the page itself creates ("blob:orvelline://app/<id>").
bool is_app_address(std::string_view address);

// True when the system's handler may open the address (a link the page opens in a new
// window): only http, https, mailto and tel.
bool opens_in_system_handler(std::string_view address);

}  // namespace orvelline
