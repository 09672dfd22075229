/*
 * Turns a request path into the bytes and content type of a packed file. A request is expanded
 * into candidate paths, each is looked up by binary search, and the first one found is checked
 * against the blob's bounds and then decompressed or copied out. The table is only read, and the
 * answer holds its own copies, so it may outlive the table. Percent-decoding is a separate step
 * that the caller runs before asking for a file.
 */
#include "web_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

namespace orvelline {
namespace {

constexpr std::string_view kHostPage = "/index.html";

struct BrotliDecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using BrotliDecoder = std::unique_ptr<BrotliDecoderState, BrotliDecoderDeleter>;

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 0x7F
  // can be.
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

Result<std::string> decompress(const WebAssetTable& table, const WebAssetEntry& entry) {
  const auto fail = [&entry](std::string_view why) {
    return Error{"Failed to decompress web file " + std::string(entry.path) + ": " +
                 std::string(why)};
  };
  // Testing the offset first keeps the subtraction from wrapping below zero, and subtracting
  // instead of adding keeps a huge offset plus size from wrapping around to a small sum.
  if (entry.offset > table.blob.size() ||
      entry.compressed_size > table.blob.size() - entry.offset) {
    return fail("its bytes lie outside the table");
  }
  if (!entry.compressed) {
    if (entry.compressed_size != entry.plain_size) {
      return fail("it is stored as it is, yet its stored size " +
                  std::to_string(entry.compressed_size) + " is not its size " +
                  std::to_string(entry.plain_size));
    }
    return std::string(table.blob.substr(entry.offset, entry.plain_size));
  }
  BrotliDecoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return fail("out of memory");
  // One byte beyond the recorded size, so a file longer than recorded shows up as such.
  std::string plain(entry.plain_size + 1, '\0');
  size_t available_in = entry.compressed_size;
  const auto* next_in = reinterpret_cast<const uint8_t*>(table.blob.data() + entry.offset);
  size_t available_out = plain.size();
  auto* next_out = reinterpret_cast<uint8_t*>(plain.data());
  const BrotliDecoderResult result = BrotliDecoderDecompressStream(
      decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
  const std::size_t produced = plain.size() - available_out;
  if (result == BROTLI_DECODER_RESULT_ERROR) {
    return fail(std::string("the data is not valid brotli (") +
                BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())) + ")");
  }
  // Data longer than recorded either fills the spare byte or leaves the decoder asking for more
  // room; data cut short leaves it asking for more input. With 5 bytes recorded and 10 packed, the
  // 6-byte buffer fills and the result is not a success.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || produced != entry.plain_size) {
    return fail("the data does not hold " + std::to_string(entry.plain_size) + " bytes");
  }
  plain.resize(produced);
  return plain;
}

std::string without_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const WebAssetEntry* find_web_asset_entry(const WebAssetTable& table, std::string_view path) {
  // The binary search relies on the entries being sorted by path. It stops at the first path not
  // less than the wanted one, so equality still has to be checked.
  auto found = std::lower_bound(
      table.entries.begin(), table.entries.end(), path,
      [](const WebAssetEntry& entry, std::string_view wanted) { return entry.path < wanted; });
  return found != table.entries.end() && found->path == path ? &*found : nullptr;
}

Result<WebAsset> serve_web_asset(const WebAssetTable& table, std::string_view request_path) {
  std::string path(request_path);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // "/help/" becomes "/help", which leads to "/help.html" and "/help/index.html". "/" becomes
  // empty, so its third candidate is already "/index.html".
  const std::string folder = without_trailing_slashes(path);
  const std::array<std::string, 4> candidates = {path, folder + ".html", folder + "/index.html",
                                                 std::string(kHostPage)};
  for (const auto& candidate : candidates) {
    const WebAssetEntry* entry = find_web_asset_entry(table, candidate);
    if (entry == nullptr) continue;
    auto bytes = decompress(table, *entry);
    // A file that is found but broken ends the search with its error; falling through would hide
    // the damage behind the host page.
    if (!bytes) return Error{bytes.error()};
    // The type follows the entry that answered, not the request: "/about" has no extension, yet is
    // served as HTML from "/about.html".
    const std::string_view type = content_type_for(entry->path);
    return WebAsset{std::string(entry->path), std::string(type), std::move(bytes.value()),
                    type.starts_with("text/html")};
  }
  return Error{"No web file for " + std::string(request_path) +
               ": the built page holds no /index.html"};
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
  };
  for (const auto& [extension, type] : kTypes) {
    // The dot is part of the comparison, so "/js" does not count as a script and no listed
    // extension can match the end of another; the order of the table does not matter.
    if (ends_with_ignoring_case(path, extension)) return type;
  }
  return "application/octet-stream";
}

std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: in "/%4" the index is 1 and the size 3, so the "%" is
    // copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        // Together with the loop's own step this passes the whole escape, so decoded bytes are not
        // decoded again: "%2541" gives "%41", not "A".
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

}  // namespace orvelline
