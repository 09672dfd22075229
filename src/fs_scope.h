// Which paths the page's file commands may touch: the allowed and denied patterns of the grant
// over the base folders, and the files and folders the user picked in one of the program's
// dialogs during this run.
//
// Patterns are absolute paths that may start with a scope variable ("$APPDATA/**"). In a pattern,
// "**" stands for any number of whole path components (none included), "*" for any run of
// characters inside one component and "?" for one character. A pattern whose variable names no
// folder matches nothing.
//
// Every path is made canonical (symbolic links resolved) before it is matched, and a denial wins
// over every allowance, over a picked file as well: a link in Downloads that points at the key
// file is the key file.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base_folders.h"
#include "capabilities.h"
#include "result.h"

namespace orvelline {

class PathPattern {
 public:
  // The pattern with its variable replaced by the folder; nullopt when the variable names none.
  static std::optional<PathPattern> expand(std::string_view pattern, const BaseFolders& folders);

  bool matches(const std::filesystem::path& canonical) const;
  const std::string& text() const { return text_; }

 private:
  explicit PathPattern(std::string text);
  std::string text_;
  std::vector<std::string> components_;
};

class FsScope {
 public:
  FsScope(const PathScopePatterns& patterns, const BaseFolders& folders);

  // The canonical form of `path` when the page may use it; otherwise the refusal,
  // "forbidden path: {path} ({why})".
  Result<std::filesystem::path> check(const std::filesystem::path& path) const;

  // Grants a path the user picked in a dialog for the rest of the run: a file by itself, a
  // folder with everything below it. Denied paths stay denied.
  void grant_picked(const std::filesystem::path& path, bool folder);

 private:
  bool picked(const std::filesystem::path& canonical) const;

  std::vector<PathPattern> allow_;
  std::vector<PathPattern> deny_;
  mutable std::mutex picked_mutex_;
  std::vector<std::filesystem::path> picked_files_;
  std::vector<std::filesystem::path> picked_folders_;
};

}  // namespace orvelline
