// Files through their descriptors: one owner per open descriptor, writes that write every byte,
// syncs, and renames that put a finished file in place. Every module that writes a file in the
// host uses these, so a short write, an interrupted call or a forgotten close is handled once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "result.h"

namespace orvelline {

// The system's text for the current `errno`, or for `code`.
std::string system_error_text();
std::string system_error_text(int code);

// Owns one open descriptor and closes it when it goes out of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1);
  // Closes it now, with close(2)'s verdict (a write-back error can surface only here).
  Status close();

 private:
  int fd_ = -1;
};

// Opens a regular file without following a link in its last component and without waiting on a
// pipe; anything but a regular file (a folder, a pipe, a device, a link put in its place) is
// refused with "not a regular file" before a byte moves. Errors are the system's bare text.
Result<FileDescriptor> open_regular_file(const std::filesystem::path& path, int flags,
                                         int mode = 0644);

// Writes all `size` bytes, going on after short writes and interruptions.
Status write_all(int fd, const std::uint8_t* data, std::size_t size);

// Flushes the file's bytes to the disk.
Status sync_file(int fd);

// Flushes a folder's entries (a rename or removal inside it) to the disk.
Status sync_folder(const std::filesystem::path& folder);

// Renames `from` over `to` and syncs the folder of `to`; a folder that cannot be synced only
// delays when the rename is durable, so only the rename's failure is an error.
Status rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orvelline
