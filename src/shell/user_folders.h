// The base folders of the scope variables as this desktop reports them (the XDG user folders from
// ~/.config/user-dirs.dirs, the home, the temporary folder) beside the program's own folders.
#pragma once

#include <filesystem>

#include "base_folders.h"

namespace orvelline::shell {

BaseFolders desktop_base_folders(const std::filesystem::path& data_dir,
                                 const std::filesystem::path& cache_dir);

}  // namespace orvelline::shell
