// One program per data folder: an exclusive lock on "orvelline.lock" in the folder, held for the
// whole run. The lock belongs to the file itself, not to the path it was reached by, so it holds
// however the folder is reached (a symbolic link, a bind mount, another spelling of the path); the
// system lets it go when the program ends, by kill -9 too, and never leaves a stale claim.
#pragma once

#include <filesystem>
#include <optional>

#include "fd_io.h"
#include "result.h"

namespace orvelline {

inline constexpr char kDataFolderLockName[] = "orvelline.lock";

class DataFolderLock {
 public:
  // The lock, or nullopt when another program holds it; an error when the lock file cannot be
  // opened or locked at all. The folder must exist.
  static Result<std::optional<DataFolderLock>> take(const std::filesystem::path& data_dir);

 private:
  explicit DataFolderLock(FileDescriptor file) : file_(std::move(file)) {}
  // Held open for the whole run; closing it lets the lock go.
  FileDescriptor file_;
};

}  // namespace orvelline
