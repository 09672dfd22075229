/*
 * Turns keys into text and back for storage. Lists are built from the single-key functions, so a
 * line that is not the Base64 of 32 bytes is dropped on reading and never becomes a wrong key.
 * distinct_previous keeps the current key and repeats out of the earlier ones.
 */
#include "crypto/field_key.h"

#include <algorithm>

#include "base64.h"

namespace orvelline {

std::string_view key_storage_text(KeyStorageKind kind) {
  return kind == KeyStorageKind::kKeyring ? "keyring" : "file_fallback";
}

std::string field_key_text(const SecretBytes& key) { return base64_encode(key.data(), key.size()); }

std::optional<SecretBytes> field_key_from_text(std::string_view text) {
  auto decoded = base64_decode(text);
  if (!decoded) return std::nullopt;
  SecretBytes key(std::move(*decoded));
  if (key.size() != kFieldKeySize) return std::nullopt;
  return key;
}

std::string key_list_text(const std::vector<SecretBytes>& keys) {
  std::string text;
  for (const auto& key : keys) text += field_key_text(key) + "\n";
  return text;
}

std::vector<SecretBytes> keys_from_list_text(std::string_view text) {
  std::vector<SecretBytes> keys;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line break end is npos and substr takes the rest, so a last line needs no break.
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (auto key = field_key_from_text(line)) keys.push_back(std::move(*key));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return keys;
}

std::vector<SecretBytes> distinct_previous(const SecretBytes& current,
                                           std::vector<SecretBytes> keys) {
  std::vector<SecretBytes> kept;
  for (auto& key : keys) {
    // Compares with kept, not with keys, whose earlier entries may already be moved from.
    if (key == current || std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
    kept.push_back(std::move(key));
  }
  return kept;
}

}  // namespace orvelline
