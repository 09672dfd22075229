// Packs the built page (dist/) into the program: every file into one blob, brotli-compressed
// where that pays, and
// a C++ source holding the sorted index over the blob, the script hashes for the content
// security policy, and the `.incbin` that places the blob in the executable's read-only data.
//
//   page_packer <page folder> <blob file to write> <index source to write>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "web_assets.h"

namespace {

namespace fs = std::filesystem;

struct PackedFile {
  std::string path;  // "/assets/index.js"
  std::size_t offset = 0;
  std::size_t compressed_size = 0;
  std::size_t plain_size = 0;
  bool compressed = true;
  std::string script_hash;  // empty unless a script
};

struct Failure {
  std::string text;
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure{"Failed to read " + file.string() + ": cannot open it"};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, const std::string& bytes) {
  const fs::path partial = file.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw Failure{"Failed to write " + partial.string()};
  }
  fs::rename(partial, file);
}

// The window is the default 4 MiB, which the decoder's memory need follows.
std::string brotli(const std::string& plain, const std::string& path) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()), '\0');
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             plain.size(), reinterpret_cast<const uint8_t*>(plain.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw Failure{"Failed to compress " + path};
  }
  out.resize(size);
  return out;
}

// "'sha256-<standard padded base64>'", the source expression a content security policy takes.
std::string script_hash(const std::string& plain) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  if (EVP_Digest(plain.data(), plain.size(), digest.data(), &digest_size, EVP_sha256(), nullptr) !=
      1) {
    throw Failure{"Failed to hash a script with SHA-256"};
  }
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> text{};
  const int length = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(digest_size));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(text.data()), length) + "'";
}

bool is_script(const std::string& path) { return path.ends_with(".js") || path.ends_with(".mjs"); }

// A C++ string literal for any bytes.
std::string cpp_literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\%03o", c);
      out += escaped.data();
    }
  }
  return out + "\"";
}

// Whether the desktop page can ever load `path` ("/assets/x.js"). Not the WOFF twins of the
// fonts (WebKit takes the WOFF2 listed first), nor the browser preview's SQL engine, its loader
// and its driver, which the desktop page never imports: it talks to the host's database.
bool desktop_page_loads(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".woff") == 0) return false;
  if (name == "sql-wasm.wasm") return false;
  return !(path.rfind("/assets/", 0) == 0 &&
           (starts("sql-wasm-browser-") || starts("browser-driver-")));
}

// The page's own address of a file below `folder` ("/assets/x.js"). Appended rather than built
// with "/" + ..., which GCC 12 at -O3 mistakes for an overlapping copy.
std::string page_address(const fs::path& file, const fs::path& folder) {
  std::string address = "/";
  address += fs::relative(file, folder).generic_string();
  return address;
}

std::vector<fs::path> files_below(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    const std::string path = page_address(item.path(), folder);
    if (item.is_regular_file() && desktop_page_loads(path)) files.push_back(item.path());
  }
  return files;
}

// Compresses every file, several at a time: the highest quality is slow on a large bundle.
std::vector<std::string> compress_all(const std::vector<std::string>& plains,
                                      const std::vector<PackedFile>& files) {
  std::vector<std::string> compressed(plains.size());
  std::vector<std::string> failures(plains.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < plains.size(); i = next++) {
      try {
        compressed[i] = brotli(plains[i], files[i].path);
      } catch (const Failure& failure) {
        failures[i] = failure.text;
      }
    }
  };
  std::vector<std::thread> workers;
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  for (unsigned i = 0; i < count; ++i) workers.emplace_back(work);
  for (auto& worker : workers) worker.join();
  for (const auto& failure : failures) {
    if (!failure.empty()) throw Failure{failure};
  }
  return compressed;
}

std::vector<PackedFile> pack(const fs::path& page_folder, std::string& blob) {
  std::vector<PackedFile> packed;
  for (const auto& file : files_below(page_folder)) {
    PackedFile entry;
    entry.path = page_address(file, page_folder);
    packed.push_back(std::move(entry));
  }
  std::sort(packed.begin(), packed.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.path < b.path; });
  std::vector<std::string> plains;
  plains.reserve(packed.size());
  for (auto& entry : packed) {
    plains.push_back(read_file(page_folder / entry.path.substr(1)));
    entry.plain_size = plains.back().size();
    if (is_script(entry.path)) entry.script_hash = script_hash(plains.back());
  }
  const auto compressed = compress_all(plains, packed);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    packed[i].offset = blob.size();
    packed[i].compressed = orvelline::worth_compressing(plains[i].size(), compressed[i].size());
    const std::string& stored = packed[i].compressed ? compressed[i] : plains[i];
    packed[i].compressed_size = stored.size();
    blob += stored;
  }
  return packed;
}

std::string index_source(const std::vector<PackedFile>& files, const fs::path& blob_file) {
  std::ostringstream out;
  out << "// Generated by page_packer from the built page. Do not edit.\n"
      << "#include \"shell/embedded_page.h\"\n\n"
      << "__asm__(\n"
      << "    \".pushsection .rodata.orvelline_page, \\\"a\\\", @progbits\\n\"\n"
      << "    \".balign 16\\n\"\n"
      << "    \".globl orvelline_page_blob\\n\"\n"
      << "    \".hidden orvelline_page_blob\\n\"\n"
      << "    \"orvelline_page_blob:\\n\"\n"
      << "    \".incbin \" " << cpp_literal("\"" + blob_file.string() + "\"") << " \"\\n\"\n"
      << "    \".globl orvelline_page_blob_end\\n\"\n"
      << "    \".hidden orvelline_page_blob_end\\n\"\n"
      << "    \"orvelline_page_blob_end:\\n\"\n"
      << "    \".popsection\\n\");\n\n"
      << "extern \"C\" const char orvelline_page_blob[];\n"
      << "extern \"C\" const char orvelline_page_blob_end[];\n\n"
      << "namespace orvelline::shell {\nnamespace {\n\n"
      << "constexpr WebAssetEntry kEntries[] = {\n";
  for (const auto& file : files) {
    out << "    {" << cpp_literal(file.path) << ", " << file.offset << "u, " << file.compressed_size
        << "u, " << file.plain_size << "u, " << (file.compressed ? "true" : "false") << "},\n";
  }
  out << "};\n\n";
  std::vector<std::string> hashes;
  for (const auto& file : files) {
    if (!file.script_hash.empty()) hashes.push_back(file.script_hash);
  }
  out << "constexpr std::string_view kScriptHashes[] = {\n";
  for (const auto& hash : hashes) out << "    " << cpp_literal(hash) << ",\n";
  // An array may not be empty; the span below leaves the placeholder out.
  if (hashes.empty()) out << "    \"\",\n";
  out << "};\n\n"
      << "}  // namespace\n\n"
      << "const WebAssetTable& embedded_page() {\n"
      << "  static const WebAssetTable table{\n"
      << "      kEntries,\n"
      << "      std::string_view(orvelline_page_blob,\n"
      << "                       static_cast<std::size_t>(orvelline_page_blob_end - "
         "orvelline_page_blob)),\n"
      << "      std::span<const std::string_view>(kScriptHashes, " << hashes.size() << "u)};\n"
      << "  return table;\n"
      << "}\n\n"
      << "}  // namespace orvelline::shell\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: page_packer <page folder> <blob file> <index source>\n";
    return 2;
  }
  const fs::path page_folder = argv[1];
  const fs::path blob_file = fs::absolute(argv[2]);
  const fs::path index_file = argv[3];
  try {
    if (!fs::is_regular_file(page_folder / "index.html")) {
      throw Failure{"The built page is missing: " + (page_folder / "index.html").string() +
                    " does not exist. Run `make page` first."};
    }
    std::string blob;
    const auto files = pack(page_folder, blob);
    write_file(blob_file, blob);
    write_file(index_file, index_source(files, blob_file));
    const auto stored = std::count_if(files.begin(), files.end(),
                                      [](const PackedFile& file) { return !file.compressed; });
    std::cout << "Packed " << files.size() << " files of the page into " << blob.size()
              << " bytes (" << stored << " stored as they are)\n";
    return 0;
  } catch (const Failure& failure) {
    std::cerr << "page_packer: " << failure.text << "\n";
  } catch (const fs::filesystem_error& e) {
    std::cerr << "page_packer: " << e.what() << "\n";
  }
  return 1;
}
