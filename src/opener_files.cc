/*
 * Decides from a content type alone whether a file may be opened, by a fixed list plus a rule for
 * pictures; whatever matches neither is refused.
 */
#include "opener_files.h"

#include <algorithm>
#include <array>

namespace orvelline {

bool opens_as_document(std::string_view content_type) {
  static constexpr std::array<std::string_view, 12> kDocuments{
      "inode/directory",
      "application/pdf",
      "text/csv",
      "text/plain",
      "application/json",
      "application/zip",
      "application/vnd.ms-excel",
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
      "application/vnd.oasis.opendocument.spreadsheet",
      "application/vnd.oasis.opendocument.text",
      "application/rtf",
  };
  // Compares the whole string, case included, so "text/plain; charset=utf-8" would not match
  // "text/plain".
  if (std::find(kDocuments.begin(), kDocuments.end(), content_type) != kDocuments.end()) {
    return true;
  }
  // Pictures, but not SVG, which is a document that can carry scripts.
  return content_type.starts_with("image/") && content_type != "image/svg+xml";
}

}  // namespace orvelline
