#include "data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace orvelline {

Result<std::optional<DataFolderLock>> DataFolderLock::take(const std::filesystem::path& data_dir) {
  const auto path = data_dir / kDataFolderLockName;
  // Close-on-exec: a program this one starts (the package installer) must not inherit the lock
  // and keep the next run of the program from starting.
  FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.is_open()) return Error{"Failed to open " + path.string() + ": " + system_error_text()};
  int rc = 0;
  do {
    rc = ::flock(file.get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return std::optional<DataFolderLock>(DataFolderLock(std::move(file)));
  if (errno == EWOULDBLOCK) return std::optional<DataFolderLock>();
  return Error{"Failed to lock " + path.string() + ": " + system_error_text()};
}

}  // namespace orvelline
