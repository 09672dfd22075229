/*
 * Decides whether the page may use a path by splitting the path and the patterns into components
 * and comparing them one by one. Patterns are expanded once, when the scope is built, and stay
 * fixed afterwards, while picked paths are added during the run under a mutex. A check resolves
 * the path, tries the denials, then the allowances and picked paths, and returns the resolved path
 * or the reason for the refusal.
 */
#include "fs_scope.h"

#include <fnmatch.h>

#include <algorithm>

namespace orvelline {
namespace {

namespace fs = std::filesystem;

// "*" and "?" inside one component.
bool component_matches(const std::string& pattern, const std::string& name) {
  return fnmatch(pattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0;
}

std::vector<std::string> components_of(const fs::path& path) {
  std::vector<std::string> components;
  for (const auto& part : path) {
    // The root counts as a component, so "/etc/x" gives "/", "etc" and "x". A trailing slash
    // yields an empty last part, which is dropped so that "/etc/" equals "/etc".
    if (!part.empty()) components.push_back(part.string());
  }
  return components;
}

// A leading "\" keeps a folder's own "*", "?" or "\" from acting as a wildcard.
std::string literal_component(const std::string& name) {
  const bool plain = name.find_first_of("*?\\") == std::string::npos;
  return plain ? name : "\\" + name;
}

bool matches_from(const std::vector<std::string>& pattern, std::size_t p,
                  const std::vector<std::string>& path, std::size_t i) {
  if (p == pattern.size()) return i == path.size();
  const std::string& part = pattern[p];
  if (part == "**") {
    // Tries "**" with no component first, then one more each time. For "**", "cache" against "x",
    // "y", "cache", skips 0 and 1 fail and skip 2 leaves "cache" to match.
    for (std::size_t skip = i; skip <= path.size(); ++skip) {
      if (matches_from(pattern, p + 1, path, skip)) return true;
    }
    return false;
  }
  if (i == path.size()) return false;
  const bool matched = part.starts_with('\\') ? std::string_view(part).substr(1) == path[i]
                                              : component_matches(part, path[i]);
  return matched && matches_from(pattern, p + 1, path, i + 1);
}

std::vector<PathPattern> expand_all(const std::vector<std::string>& patterns,
                                    const BaseFolders& folders) {
  std::vector<PathPattern> expanded;
  for (const auto& pattern : patterns) {
    if (auto one = PathPattern::expand(pattern, folders)) expanded.push_back(std::move(*one));
  }
  return expanded;
}

bool is_within(const fs::path& path, const fs::path& folder) {
  const auto inside = components_of(path);
  const auto outside = components_of(folder);
  // The size test comes first because std::equal reads as many components of the path as the
  // folder has. A folder is within itself.
  return outside.size() <= inside.size() &&
         std::equal(outside.begin(), outside.end(), inside.begin());
}

}  // namespace

PathPattern::PathPattern(std::string text) : text_(std::move(text)) {}

std::optional<PathPattern> PathPattern::expand(std::string_view pattern,
                                               const BaseFolders& folders) {
  PathPattern expanded{std::string(pattern)};
  std::string_view rest = pattern;
  if (rest.starts_with('$')) {
    const std::size_t end = std::min(rest.find('/'), rest.size());
    const auto folder = folders.variable(rest.substr(1, end - 1));
    if (!folder) return std::nullopt;
    for (const auto& component : components_of(*folder)) {
      expanded.components_.push_back(literal_component(component));
    }
    // The slashes after the variable go too: left in, they would add a root component "/" in the
    // middle of the pattern, where no path has one.
    rest.remove_prefix(end);
    while (rest.starts_with('/')) rest.remove_prefix(1);
  } else if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  for (const auto& component : components_of(fs::path(rest))) {
    expanded.components_.push_back(component);
  }
  return expanded;
}

bool PathPattern::matches(const fs::path& canonical) const {
  return matches_from(components_, 0, components_of(canonical), 0);
}

FsScope::FsScope(const PathScopePatterns& patterns, const BaseFolders& folders)
    : allow_(expand_all(patterns.allow, folders)), deny_(expand_all(patterns.deny, folders)) {}

Result<fs::path> FsScope::check(const fs::path& path) const {
  const auto forbidden = [&](const std::string& why) {
    return Error{"forbidden path: " + path.string() + " (" + why + ")"};
  };
  auto canonical = canonical_path(path);
  if (!canonical) return forbidden(canonical.error());
  const auto matches = [&](const PathPattern& pattern) { return pattern.matches(*canonical); };
  // Denials must be tried before the picked paths, or picking a denied file would open it.
  if (std::any_of(deny_.begin(), deny_.end(), matches)) return forbidden("denied to the page");
  if (std::any_of(allow_.begin(), allow_.end(), matches) || picked(*canonical)) {
    return std::move(canonical.value());
  }
  return forbidden("outside the folders the page may use");
}

void FsScope::grant_picked(const fs::path& path, bool folder) {
  // Resolved before the lock is taken, so file system work does not hold up a check on another
  // thread. A path that cannot be resolved grants nothing.
  auto canonical = canonical_path(path);
  if (!canonical) return;
  std::lock_guard<std::mutex> lock(picked_mutex_);
  (folder ? picked_folders_ : picked_files_).push_back(std::move(canonical.value()));
}

bool FsScope::picked(const fs::path& canonical) const {
  std::lock_guard<std::mutex> lock(picked_mutex_);
  return std::find(picked_files_.begin(), picked_files_.end(), canonical) != picked_files_.end() ||
         std::any_of(picked_folders_.begin(), picked_folders_.end(),
                     [&](const fs::path& folder) { return is_within(canonical, folder); });
}

}  // namespace orvelline
