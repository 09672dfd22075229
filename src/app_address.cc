#include "app_address.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orvelline {
namespace {

// Bytes go in as unsigned char because std::tolower is undefined for negative values, which UTF-8
// bytes become where char is signed.
std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// The scheme of an absolute address, lower case; empty when the text has none.
std::string scheme_of(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  const std::string_view scheme = address.substr(0, colon);
  const bool well_formed = std::isalpha(static_cast<unsigned char>(scheme.front())) != 0 &&
                           std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                             return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
                           });
  return well_formed ? lower_case(scheme) : "";
}

}  // namespace

bool is_app_address(std::string_view address) {
  if (address.starts_with("blob:")) address.remove_prefix(5);
  const std::string prefix = std::string(kAppScheme) + "://" + kAppHost;
  if (address.size() < prefix.size() || lower_case(address.substr(0, prefix.size())) != prefix) {
    return false;
  }
  // The host ends here: "orvelline://apple/" and "orvelline://app:80/" are other origins.
  const std::string_view rest = address.substr(prefix.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool opens_in_system_handler(std::string_view address) {
  const std::string scheme = scheme_of(address);
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace orvelline
