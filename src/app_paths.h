// The program's per-user folders, after the XDG base-directory rules.
#pragma once

#include <filesystem>

#include "result.h"

namespace orvelline {

inline constexpr char kAppIdentifier[] = "com.orvelline.pos";
inline constexpr char kDatabaseFileName[] = "orvelline.db";

// $XDG_DATA_HOME/com.orvelline.pos (else ~/.local/share/...): the database and the key file.
Result<std::filesystem::path> app_data_dir();
// $XDG_CACHE_HOME/com.orvelline.pos (else ~/.cache/...): temporary files.
Result<std::filesystem::path> app_cache_dir();
// $XDG_CONFIG_HOME/com.orvelline.pos (else ~/.config/...).
Result<std::filesystem::path> app_config_dir();

}  // namespace orvelline
