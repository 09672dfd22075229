/*
 * Wraps OpenSSL's error queue and random generator so that failures come back as texts in a
 * `Status`.
 */
#include "crypto/openssl_support.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <climits>

namespace orvelline {

std::string openssl_error_text(const char* fallback) {
  const unsigned long code = ERR_get_error();
  // Drops newer entries as well, so a later failure can't report a leftover of this one.
  ERR_clear_error();
  if (code == 0) return fallback;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

Status fill_random(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    // `RAND_bytes` counts in int, so larger requests go in pieces of at most INT_MAX bytes. A size
    // of 0 succeeds at once.
    const int chunk = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    if (RAND_bytes(out, chunk) != 1) {
      return Error{"random generator failed: " + openssl_error_text("no entropy")};
    }
    out += chunk;
    size -= static_cast<std::size_t>(chunk);
  }
  return ok_status();
}

}  // namespace orvelline
