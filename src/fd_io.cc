/*
 * Puts the POSIX file calls behind Result and Status, so a failed call comes back as an Error with
 * the text of errno. The functions take a path or a borrowed descriptor, and those that open one
 * hold it in a FileDescriptor, which closes it on every early return.
 */
#include "fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvelline {

std::string system_error_text(int code) { return std::strerror(code); }
std::string system_error_text() { return system_error_text(errno); }

void FileDescriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

Status FileDescriptor::close() {
  if (fd_ < 0) return Error{"the file is already closed"};
  // The number is given up before close(2) reports, so after a failure the destructor does not
  // close it again and hit a descriptor opened since.
  const int rc = ::close(std::exchange(fd_, -1));
  if (rc != 0) return Error{system_error_text()};
  return ok_status();
}

Result<FileDescriptor> open_regular_file(const std::filesystem::path& path, int flags, int mode) {
  FileDescriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode));
  if (!file.is_open()) return Error{system_error_text()};
  struct stat info {};
  // The type is read from the open descriptor, not the path, so a swap of the path after open
  // cannot change the verdict.
  if (::fstat(file.get(), &info) != 0) return Error{system_error_text()};
  if (!S_ISREG(info.st_mode)) return Error{"not a regular file"};
  return Result<FileDescriptor>(std::move(file));
}

Status write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Error{system_error_text()};
    }
    // If 3 of 8 bytes went out, the next round starts at the fourth with 5 left.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return ok_status();
}

Status sync_file(int fd) {
  if (::fsync(fd) != 0) return Error{system_error_text()};
  return ok_status();
}

Status sync_folder(const std::filesystem::path& folder) {
  FileDescriptor entries(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!entries.is_open()) return Error{system_error_text()};
  return sync_file(entries.get());
}

Status rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Error{system_error_text()};
  const auto folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  (void)sync_folder(folder);
  return ok_status();
}

}  // namespace orvelline
