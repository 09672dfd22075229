// Files that hold secrets or whole databases: created exclusively with owner-only access,
// written whole, synced, and put in place by rename, so a reader never sees half a file and a
// failed write never destroys the file it was to replace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fd_io.h"
#include "result.h"

namespace orvelline {

// Reads the whole file.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Writes `size` bytes to a new temporary file beside `path` (mode 0600), syncs it, renames it
// over `path` and syncs the folder. On failure the temporary file is removed and whatever was at
// `path` before is left as it was.
Status write_file_atomically(const std::filesystem::path& path, const std::uint8_t* data,
                             std::size_t size);
Status write_file_atomically(const std::filesystem::path& path, std::string_view text);

// Creates `folder` (and its parents) when missing and makes it accessible to the owner only.
Status ensure_private_folder(const std::filesystem::path& folder);

// A file created exclusively (mode 0600) in a folder, removed when it goes out of scope unless
// it was handed over with `keep()`.
class ExclusiveFile {
 public:
  // `prefix` starts the file name; six random characters end it.
  static Result<ExclusiveFile> create(const std::filesystem::path& folder,
                                      const std::string& prefix);
  ExclusiveFile(ExclusiveFile&& other) noexcept;
  ExclusiveFile& operator=(ExclusiveFile&&) = delete;
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;
  ~ExclusiveFile();

  const std::filesystem::path& path() const { return path_; }
  // Writes all bytes, syncs them to the disk and closes the file.
  Status write_and_close(const std::uint8_t* data, std::size_t size);
  // For a writer of its own: the open file, then its end (synced to the disk, closed).
  int descriptor() const { return file_.get(); }
  Status sync_and_close();
  // The file stays on disk (it was renamed into place, or it is another owner's now).
  void keep() { kept_ = true; }

 private:
  ExclusiveFile(std::filesystem::path path, int fd) : path_(std::move(path)), file_(fd) {}

  std::filesystem::path path_;
  FileDescriptor file_;
  bool kept_ = false;
};

}  // namespace orvelline
