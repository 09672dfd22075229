// The built page as a table of files, brotli-compressed where that pays, and how a request path
// finds its file.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace orvelline {

// One file of the page: its path inside the built page ("/index.html", "/assets/app.js") and
// where its stored bytes lie in the table's blob: brotli-compressed, or as they are when
// `compressed` is false (then `compressed_size` is the stored size, equal to `plain_size`).
struct WebAssetEntry {
  std::string_view path;
  std::size_t offset = 0;
  std::size_t compressed_size = 0;
  std::size_t plain_size = 0;
  bool compressed = true;
};

// Whether a file is stored compressed: only when brotli saves at least a 32nd of it. Fonts,
// images and other files that are compressed already gain next to nothing, and storing them as
// they are saves decompressing them on every load.
inline bool worth_compressing(std::size_t plain_size, std::size_t compressed_size) {
  return compressed_size + plain_size / 32 <= plain_size && compressed_size < plain_size;
}

struct WebAssetTable {
  // Sorted by path in byte order, paths unique.
  std::span<const WebAssetEntry> entries;
  std::string_view blob;
  // "'sha256-<base64>'" of every script file, in the form a content security policy takes.
  std::span<const std::string_view> script_hashes;
};

// A file as the web view receives it.
struct WebAsset {
  std::string path;  // the entry that answered, after the fallbacks
  std::string content_type;
  std::string bytes;  // decompressed
  bool is_html_document = false;
};

// The entry of exactly this path, or nullptr.
const WebAssetEntry* find_web_asset_entry(const WebAssetTable& table, std::string_view path);

// The file for a request path (already percent-decoded): the path itself, else the path +
// ".html", else the path + "/index.html", else "/index.html", so the page opens for any path
// that names no file. Errors when not even "/index.html" exists or the bytes do not decompress.
Result<WebAsset> serve_web_asset(const WebAssetTable& table, std::string_view request_path);

// The content type the web view needs for a file, from its extension.
std::string_view content_type_for(std::string_view path);

// "%20" -> " " and so on; a "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace orvelline
