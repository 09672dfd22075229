// Checks on texts that the cipher code reads or produces, each saying what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace orvelline {

// Strict standard Base64 (as `base64_decode`), answering why a text is refused. The reasons name
// positions only, never characters, since the text may be a key.
Result<std::vector<std::uint8_t>> decode_base64_explained(std::string_view text);

// Why `bytes` are not valid UTF-8, or nullopt when they are.
std::optional<std::string> utf8_fault(std::string_view bytes);

// True when `text` holds nothing but Unicode white space (the empty text included). Text that is
// not valid UTF-8 is not white space.
bool is_blank_text(std::string_view text);

}  // namespace orvelline
