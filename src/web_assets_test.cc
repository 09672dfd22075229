/*
 * Checks how request paths are resolved, how damaged tables are reported, and the smaller rules
 * for content types, percent-decoding and when compression pays. Most tests build a small page in
 * memory with real brotli data, take a table that views it, and compare the served file or the
 * error text. Damaged entries are made by recording one size while storing bytes that hold
 * another. Since the table only views the page's strings, the page has to stay alive and unchanged
 * while a table taken from it is in use.
 */
#include "web_assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace orvelline {
namespace {

std::string brotli(std::string_view plain) {
  // The size goes in as the room available and comes back as the bytes written, so the buffer
  // starts at brotli's upper bound and is cut down afterwards.
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()), '\0');
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW,
                                    BROTLI_MODE_GENERIC, plain.size(),
                                    reinterpret_cast<const uint8_t*>(plain.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A small page packed the way the build packs dist/: sorted entries over one blob.
class PackedPage {
 public:
  explicit PackedPage(const std::map<std::string, std::string>& files) {
    for (const auto& [path, plain] : files) add(path, plain, brotli(plain));
  }
  // An entry whose stored bytes are given as they are, for the corrupt-table cases.
  void add(const std::string& path, std::string_view plain, std::string_view stored) {
    // Entries hold views of their paths. Each path gets its own heap string because a growing
    // vector of plain strings would move short ones, leaving the views pointing at freed memory.
    paths_.push_back(std::make_unique<std::string>(path));
    // The offset is the blob's size before the append below, so this line has to come first. Of
    // the plain text only the length is recorded.
    entries_.push_back({*paths_.back(), blob_.size(), stored.size(), plain.size()});
    blob_ += stored;
    // Sorting after each addition keeps the order the binary search needs, even when a test adds a
    // path that belongs in the middle.
    std::sort(entries_.begin(), entries_.end(),
              [](const WebAssetEntry& a, const WebAssetEntry& b) { return a.path < b.path; });
  }
  // An entry stored as it is, which the packer keeps for files brotli would not shrink.
  void store(const std::string& path, std::string_view stored, std::size_t plain_size) {
    // The zeros only carry the wanted length into the entry; they never reach the blob. This lets
    // a test record a size that differs from the stored one.
    add(path, std::string(plain_size, '\0'), stored);
    for (auto& entry : entries_) {
      if (entry.path == path) entry.compressed = false;
    }
  }
  // The blob is viewed, not copied, so adding a file after this call can leave an earlier table
  // pointing at old memory.
  WebAssetTable table() const { return {entries_, blob_, {}}; }

 private:
  std::vector<std::unique_ptr<std::string>> paths_;
  std::vector<WebAssetEntry> entries_;
  std::string blob_;
};

// Both the source of the packed page and the expected bytes. It includes an empty file, a name
// with a space, and binary data whose length is given because it begins with a zero byte.
const std::map<std::string, std::string> kPage = {
    {"/index.html", "<!doctype html><title>host page</title>"},
    {"/assets/index-1a2b.js", "console.log('bundle');"},
    {"/assets/index-1a2b.css", "body{margin:0}"},
    {"/assets/my file.css", "p{}"},
    {"/help/index.html", "<p>help</p>"},
    {"/about.html", "<p>about</p>"},
    {"/sql-wasm.wasm", std::string("\0asm\1\0\0\0", 8)},
    {"/favicon.ico", "ico"},
    {"/logo.png", "png"},
    {"/empty.txt", ""},
};

TEST(WebAssetsTest, RequestPathsFindTheirFileThroughTheFallbacks) {
  const PackedPage page(kPage);
  struct Case {
    const char* request;
    const char* served;
    const char* content_type;
  };
  // "/assets/missing.js" shows the whole chain: neither it, "/assets/missing.js.html" nor
  // "/assets/missing.js/index.html" exists, so the host page answers with an HTML type despite the
  // script extension.
  const Case cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"", "/index.html", "text/html; charset=utf-8"},
      {"/index", "/index.html", "text/html; charset=utf-8"},
      {"/index.html", "/index.html", "text/html; charset=utf-8"},
      {"/about", "/about.html", "text/html; charset=utf-8"},
      {"/help", "/help/index.html", "text/html; charset=utf-8"},
      {"/help/", "/help/index.html", "text/html; charset=utf-8"},
      {"/reports/day-end", "/index.html", "text/html; charset=utf-8"},
      {"/assets/missing.js", "/index.html", "text/html; charset=utf-8"},
      {"assets/index-1a2b.js", "/assets/index-1a2b.js", "text/javascript; charset=utf-8"},
      {"/assets/index-1a2b.js", "/assets/index-1a2b.js", "text/javascript; charset=utf-8"},
      {"/assets/index-1a2b.css", "/assets/index-1a2b.css", "text/css; charset=utf-8"},
      {"/assets/my file.css", "/assets/my file.css", "text/css; charset=utf-8"},
      {"/sql-wasm.wasm", "/sql-wasm.wasm", "application/wasm"},
      {"/favicon.ico", "/favicon.ico", "image/x-icon"},
      {"/logo.png", "/logo.png", "image/png"},
      {"/empty.txt", "/empty.txt", "text/plain; charset=utf-8"},
      {"/INDEX.HTML", "/index.html", "text/html; charset=utf-8"},  // paths are case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto asset = serve_web_asset(page.table(), c.request);
    ASSERT_TRUE(asset.ok()) << asset.error();
    EXPECT_EQ(asset->path, c.served);
    EXPECT_EQ(asset->content_type, c.content_type);
    // Looked up by the served path, so a right name with another file's bytes would still fail.
    EXPECT_EQ(asset->bytes, kPage.at(c.served));
    EXPECT_EQ(asset->is_html_document, std::string_view(c.served).ends_with(".html"));
  }
}

TEST(WebAssetsTest, ExactLookupFindsEveryEntryAndNothingElse) {
  const PackedPage page(kPage);
  for (const auto& [path, plain] : kPage) {
    const WebAssetEntry* entry = find_web_asset_entry(page.table(), path);
    ASSERT_NE(entry, nullptr) << path;
    EXPECT_EQ(entry->path, path);
  }
  // These probe the edges of the search: "" sorts before all entries, "/zzz" after them, and "/a"
  // is a mere prefix of a real path. "/index" shows that the exact lookup applies no fallbacks.
  for (const char* absent : {"", "/", "/index", "/assets", "/assets/", "/zzz", "/a"}) {
    EXPECT_EQ(find_web_asset_entry(page.table(), absent), nullptr) << absent;
  }
  EXPECT_EQ(find_web_asset_entry(WebAssetTable{}, "/index.html"), nullptr);
}

TEST(WebAssetsTest, BrokenTablesAnswerWhatFailed) {
  struct Case {
    const char* name;
    std::function<void(PackedPage&)> corrupt;
    const char* request;
    std::string expected;
  };
  const Case cases[] = {
      {"no host page", [](PackedPage&) {}, "/nowhere",
       "No web file for /nowhere: the built page holds no /index.html"},
      {"not brotli",
       [](PackedPage& page) { page.add("/broken.js", "plain text", "\xff\xff\xff\xff"); },
       "/broken.js", "Failed to decompress web file /broken.js: the data is not valid brotli ("},
      {"shorter than recorded",
       [](PackedPage& page) { page.add("/short.js", "0123456789", brotli("01234")); }, "/short.js",
       "Failed to decompress web file /short.js: the data does not hold 10 bytes"},
      {"longer than recorded",
       [](PackedPage& page) { page.add("/long.js", "01234", brotli("0123456789")); }, "/long.js",
       "Failed to decompress web file /long.js: the data does not hold 5 bytes"},
      {"stored with a size that disagrees",
       [](PackedPage& page) { page.store("/font.woff2", "wOF2abc", 9); }, "/font.woff2",
       "Failed to decompress web file /font.woff2: it is stored as it is, yet its stored size 7 "
       "is not its size 9"},
      {"cut short",
       [](PackedPage& page) {
         // The long run of one letter packs small, but not into 4 bytes, so the decoder runs out
         // of input instead of finding an error. The recorded 1004 is 1000 letters plus the 4 of
         // "tail".
         const std::string whole = brotli(std::string(1000, 'x') + "tail");
         page.add("/cut.js", std::string(1004, 'x'), std::string_view(whole).substr(0, 4));
       },
       "/cut.js", "Failed to decompress web file /cut.js: the data does not hold 1004 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page for each case keeps one case's damage out of the next. It has no "/index.html",
    // which is what makes the "/nowhere" request fail.
    PackedPage page(std::map<std::string, std::string>{{"/other.js", "other"}});
    c.corrupt(page);
    auto asset = serve_web_asset(page.table(), c.request);
    ASSERT_FALSE(asset.ok());
    // Only the beginning is compared, because the invalid-data message goes on with the brotli
    // library's own error text.
    EXPECT_TRUE(asset.error().starts_with(c.expected)) << asset.error();
  }
}

// Files already compressed are stored as they are and served byte for byte beside compressed ones.
TEST(WebAssetsTest, StoredFilesAreServedAsTheyAre) {
  // The explicit length of 14 keeps the bytes after the embedded zero; built from the literal
  // alone, the string would stop at "wOF2".
  const std::string font("wOF2\0\x01\xff binary", 14);
  PackedPage page(kPage);
  page.store("/assets/inter-latin.woff2", font, font.size());
  // An empty file at the end of the blob has an offset equal to the blob's size, which the bounds
  // check must still accept.
  page.store("/assets/none.bin", "", 0);
  auto asset = serve_web_asset(page.table(), "/assets/inter-latin.woff2");
  ASSERT_TRUE(asset.ok()) << asset.error();
  EXPECT_EQ(asset->bytes, font);
  EXPECT_EQ(asset->content_type, "font/woff2");
  auto empty = serve_web_asset(page.table(), "/assets/none.bin");
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty->bytes, "");
  auto script = serve_web_asset(page.table(), "/assets/index-1a2b.js");
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_EQ(script->bytes, "console.log('bundle');");
}

// Compressed only when brotli saves at least a 32nd of the file.
TEST(WebAssetsTest, CompressionIsKeptOnlyWhereItPays) {
  // For 3200 bytes a 32nd is 100, so 3100 just qualifies and 3101 does not. For 10 bytes the
  // division gives 0, and only the strict comparison turns away an equal size.
  const struct {
    std::size_t plain;
    std::size_t compressed;
    bool kept;
  } cases[] = {
      {0, 1, false},           {10, 10, false},           {10, 9, true},
      {3200, 3100, true},      {3200, 3101, false},       {100'000, 99'990, false},
      {100'000, 20'000, true}, {100'000, 100'004, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(worth_compressing(c.plain, c.compressed), c.kept)
        << c.plain << " -> " << c.compressed;
  }
}

TEST(WebAssetsTest, EntriesOutsideTheBlobAreRefused) {
  const std::string blob = brotli("abc");
  // The offset of 2 lies inside the blob, but the full blob length counted from there runs 2 bytes
  // past the end, so it is the second half of the bounds check that refuses it.
  const WebAssetEntry entries[] = {{"/index.html", 2, blob.size(), 3}};
  auto asset = serve_web_asset({entries, blob, {}}, "/");
  ASSERT_FALSE(asset.ok());
  EXPECT_EQ(asset.error(),
            "Failed to decompress web file /index.html: its bytes lie outside the table");
}

TEST(WebAssetsTest, ContentTypesFollowTheExtension) {
  // "/LOGO.PNG" shows that extensions ignore case, unlike paths, and "/js" that the dot is
  // required.
  const std::pair<const char*, const char*> cases[] = {
      {"/assets/index.js", "text/javascript; charset=utf-8"},
      {"/assets/worker.mjs", "text/javascript; charset=utf-8"},
      {"/assets/font.woff2", "font/woff2"},
      {"/assets/font.woff", "font/woff"},
      {"/LOGO.PNG", "image/png"},
      {"/photo.jpeg", "image/jpeg"},
      {"/icon.svg", "image/svg+xml"},
      {"/manifest.json", "application/json"},
      {"/archive.zip", "application/octet-stream"},
      {"/no-extension", "application/octet-stream"},
      {"/js", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(WebAssetsTest, PercentDecodingLeavesMalformedEscapesAlone) {
  // In "/%%41" the first "%" is followed by another "%", so it is kept and the search for an
  // escape resumes at the second, which gives "A". "/%E2%82%B9" yields three raw bytes that
  // together form one character.
  const std::pair<const char*, std::string> cases[] = {
      {"/assets/my%20file.css", "/assets/my file.css"},
      {"/%E2%82%B9", "/\xe2\x82\xb9"},
      {"/a%2fb", "/a/b"},
      {"/100%", "/100%"},
      {"/%4", "/%4"},
      {"/%zz", "/%zz"},
      {"/%%41", "/%A"},
      {"/plain", "/plain"},
  };
  for (const auto& [encoded, decoded] : cases) EXPECT_EQ(percent_decode(encoded), decoded);
}

}  // namespace
}  // namespace orvelline
