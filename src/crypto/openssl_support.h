// What the cipher code needs of OpenSSL besides the ciphers: error texts and random bytes.
#pragma once

#include <cstdint>
#include <string>

#include "result.h"

namespace orvelline {

// The text of the oldest error OpenSSL queued on this thread (the queue is then cleared), or
// `fallback` when it queued none: tag mismatches, for one, fail without queueing anything.
std::string openssl_error_text(const char* fallback);

// Fills `size` bytes from OpenSSL's generator, which the operating system seeds.
Status fill_random(std::uint8_t* out, std::size_t size);

}  // namespace orvelline
