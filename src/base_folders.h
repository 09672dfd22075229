// The folders the scope variables and the path commands name: the program's own per-user folders,
// the user's Documents, Downloads and Desktop, the home and the temporary folder.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace orvelline {

// What the desktop reports; the user folders are absent when the system names none.
struct BaseFolderInputs {
  std::filesystem::path home;
  std::filesystem::path app_config;  // ~/.config/com.orvelline.pos
  std::filesystem::path app_data;    // ~/.local/share/com.orvelline.pos
  std::filesystem::path app_cache;   // ~/.cache/com.orvelline.pos
  std::optional<std::filesystem::path> documents;
  std::optional<std::filesystem::path> downloads;
  std::optional<std::filesystem::path> desktop;
  std::filesystem::path temp;
};

class BaseFolders {
 public:
  // Each folder in canonical form (symbolic links resolved as far as the folder exists). A user
  // folder that is missing, relative, or the home folder itself (the desktop's way of saying
  // "disabled") falls back to its usual name under the home; so "$DOWNLOAD/**" never grants the
  // whole home.
  explicit BaseFolders(const BaseFolderInputs& inputs);

  // The folder of a scope variable without its "$" ("APPDATA", "DOWNLOAD", ...), or nullopt.
  std::optional<std::filesystem::path> variable(std::string_view name) const;

  // The folder of a base-directory name the page passes ("AppData", "Download", "Temp", ...).
  Result<std::filesystem::path> directory(std::string_view name) const;

  std::filesystem::path downloads() const { return by_variable_.at("DOWNLOAD"); }

 private:
  std::map<std::string, std::filesystem::path, std::less<>> by_variable_;
};

// `path` with symbolic links resolved as far as it exists and the rest normalised; repeated
// until it no longer changes, so a link that a ".." made reachable is resolved too.
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

}  // namespace orvelline
