/*
 * Turns a suggested download name into a single file name, then looks for a free path for it in a
 * folder. safe_download_name cuts off the folders, mends the UTF-8, replaces control characters,
 * trims and only then limits the length. unique_download_path tests the plain name first and then
 * numbered ones.
 */
#include "download_names.h"

#include "utf8.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameBytes = 255;

// The longest prefix of `text` of at most `limit` bytes that ends on a whole UTF-8 sequence.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    // Counting at least one byte keeps the loop moving even if a step reports length 0.
    const std::size_t length = std::max<std::size_t>(utf8_step(text, end).length, 1);
    if (end + length > limit) break;
    end += length;
  }
  return text.substr(0, end);
}

std::string held_to_length(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  const std::size_t dot = name.rfind('.');
  // The 16 bytes include the dot. A longer ending is treated as part of the stem, so the room left
  // for the stem cannot fall below 239 bytes.
  const bool short_extension = dot != std::string::npos && dot > 0 && name.size() - dot <= 16;
  const std::string extension = short_extension ? name.substr(dot) : "";
  const std::string_view stem =
      std::string_view(name).substr(0, short_extension ? dot : name.size());
  return std::string(utf8_prefix(stem, kMaxNameBytes - extension.size())) + extension;
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  const std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  // Mending comes before the length limit because it can make the name longer: one bad byte may
  // become the three bytes of U+FFFD.
  std::string name = sanitize_utf8(suggested);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '_';
  }
  // This turns ".." into an empty name, and so into "download", and keeps the result from being a
  // hidden file.
  const std::size_t start = name.find_first_not_of(". ");
  name = start == std::string::npos ? "" : name.substr(start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "download";
  return held_to_length(name);
}

fs::path unique_download_path(const fs::path& folder, const std::string& name) {
  fs::path candidate = folder / name;
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as a
  // taken name.
  if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
  const fs::path plain(name);
  const std::string stem = plain.stem().string();
  const std::string extension = plain.extension().string();
  for (int copy = 1;; ++copy) {
    std::string numbered = stem;
    numbered.append(" (").append(std::to_string(copy)).append(")").append(extension);
    candidate = folder / held_to_length(numbered);
    if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
  }
}

}  // namespace orvelline
