// Seals and opens one field envelope with a key given in the request, for the known-answer checks
// against the page's WebCrypto (tests/harness/field-envelope.test.ts). Test keys only: the
// program itself never takes a key from outside.
//
// Request on standard input, one JSON object:
//   {"op": "seal", "key": "<base64 of 32 bytes>", "nonce": "<base64 of 12 bytes>", "text": "..."}
//     ("nonce" may be left out: a random one is drawn, as the program does)
//   {"op": "open", "key": "<base64>", "text": "v1:..."}
// Answer on standard output: {"ok": true, "value": "..."} or {"ok": false, "error": "..."}.
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "base64.h"
#include "crypto/field_cipher.h"

namespace {

using nlohmann::json;
using orvelline::Result;

Result<std::string> run(const json& request) {
  if (!request.is_object()) return orvelline::Error{"the request is not a JSON object"};
  const std::string op = request.value("op", "");
  auto key_bytes = orvelline::base64_decode(request.value("key", ""));
  if (!key_bytes || key_bytes->size() != 32)
    return orvelline::Error{"key is not Base64 of 32 bytes"};
  const orvelline::SecretBytes key(std::move(*key_bytes));
  const std::string text = request.value("text", "");
  if (op == "open") return orvelline::decrypt_value(key, text);
  if (op != "seal") return orvelline::Error{"op must be seal or open"};
  if (!request.contains("nonce")) return orvelline::encrypt_value(key, text);
  auto nonce = orvelline::base64_decode(request.value("nonce", ""));
  if (!nonce || nonce->size() != 12) return orvelline::Error{"nonce is not Base64 of 12 bytes"};
  return orvelline::seal_with_nonce(key, nonce->data(), text);
}

}  // namespace

int main() {
  try {
    const std::string input{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    const json request = json::parse(input, nullptr, /*allow_exceptions=*/false);
    auto result = run(request);
    const json answer = result ? json{{"ok", true}, {"value", *result}}
                               : json{{"ok", false}, {"error", result.error()}};
    std::cout << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    return result ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "field_cipher_tool: " << e.what() << '\n';
    return 2;
  }
}
