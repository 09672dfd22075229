/*
 * Works out, once at construction, the folders that the scope variables and the page's directory
 * names stand for. The constructor resolves the reported paths and stores them under their
 * variable names; the lookups afterwards read that map and do not touch the disk. A directory name
 * is first translated to its variable, so both ways of naming a folder lead to the same entry.
 */
#include "base_folders.h"

#include <array>
#include <utility>

namespace orvelline {
namespace {

namespace fs = std::filesystem;

// The page's base-directory names and the scope variables they stand for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kDirectoryNames{{
    {"AppConfig", "APPCONFIG"},
    {"AppData", "APPDATA"},
    {"AppLocalData", "APPLOCALDATA"},
    {"AppCache", "APPCACHE"},
    {"AppLog", "APPLOG"},
    {"Document", "DOCUMENT"},
    {"Download", "DOWNLOAD"},
    {"Desktop", "DESKTOP"},
    {"Temp", "TEMP"},
    {"Home", "HOME"},
}};

// The constructor cannot report an error, so a relative path or a failed lookup still yields a
// path, tidied by its text alone with links left unresolved.
fs::path canonical_or_as_given(const fs::path& path) {
  auto canonical = canonical_path(path);
  return canonical ? canonical.value() : path.lexically_normal();
}

fs::path user_folder(const std::optional<fs::path>& reported, const fs::path& home,
                     const char* usual_name) {
  if (reported && reported->is_absolute()) {
    fs::path folder = canonical_or_as_given(*reported);
    // Compared after resolving, so a link that leads to the home folder counts as the home too.
    // `home` must arrive already resolved for this to hold.
    if (folder != home) return folder;
  }
  return canonical_or_as_given(home / usual_name);
}

}  // namespace

Result<fs::path> canonical_path(const fs::path& path) {
  if (!path.is_absolute()) return Error{"not an absolute path"};
  fs::path current = path;
  // Each round resolves the links of the part that exists; a name after a ".." that pointed
  // back into existing folders needs another round.
  for (int round = 0; round < 16; ++round) {
    std::error_code error;
    fs::path next = fs::weakly_canonical(current, error);
    if (error) return Error{error.message()};
    // A path that is already canonical returns in the first round; one that changes needs at least
    // one more round to confirm it has settled. The limit of 16 ends the loop if it never does.
    if (next == current) return next;
    current = std::move(next);
  }
  return Error{"too many levels of symbolic links"};
}

BaseFolders::BaseFolders(const BaseFolderInputs& inputs) {
  const fs::path home = canonical_or_as_given(inputs.home);
  const fs::path app_data = canonical_or_as_given(inputs.app_data);
  by_variable_ = {
      {"HOME", home},
      {"APPCONFIG", canonical_or_as_given(inputs.app_config)},
      {"APPDATA", app_data},
      {"APPLOCALDATA", app_data},
      {"APPCACHE", canonical_or_as_given(inputs.app_cache)},
      {"APPLOG", app_data / "logs"},
      {"DOCUMENT", user_folder(inputs.documents, home, "Documents")},
      {"DOWNLOAD", user_folder(inputs.downloads, home, "Downloads")},
      {"DESKTOP", user_folder(inputs.desktop, home, "Desktop")},
      {"TEMP", canonical_or_as_given(inputs.temp)},
  };
}

std::optional<fs::path> BaseFolders::variable(std::string_view name) const {
  const auto found = by_variable_.find(name);
  if (found == by_variable_.end()) return std::nullopt;
  return found->second;
}

Result<fs::path> BaseFolders::directory(std::string_view name) const {
  for (const auto& [directory, variable_name] : kDirectoryNames) {
    // Dereferenced without a check: a variable listed in kDirectoryNames must also be a key the
    // constructor fills in, so a new row there needs an entry in `by_variable_`.
    if (directory == name) return by_variable_.find(variable_name)->second;
  }
  std::string known;
  for (const auto& [directory, _] : kDirectoryNames) {
    known += (known.empty() ? "" : ", ") + std::string(directory);
  }
  return Error{"unknown base directory " + std::string(name) + " (expected one of " + known + ")"};
}

}  // namespace orvelline
