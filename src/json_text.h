// JSON text written directly, byte for byte as a value's own compact dump would write it, for
// answers too large to build as a tree of values first (a query of 100,000 rows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelline {

// A whole JSON value as compact text.
struct JsonText {
  std::string text;
};

// `bytes` as a JSON string. Each bad UTF-8 run becomes U+FFFD, as `sanitize_utf8` repairs it.
void append_json_string(std::string& out, std::string_view bytes);

// The shortest text that reads back as `value` ("5.0", "-0.0", "1e+308"); NaN and the
// infinities, which JSON cannot hold, are null.
void append_json_number(std::string& out, double value);

void append_json_number(std::string& out, std::int64_t value);

}  // namespace orvelline
