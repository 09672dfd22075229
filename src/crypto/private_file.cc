/*
 * Reads files whole and replaces them by way of a temporary file. `write_file_atomically` creates
 * an `ExclusiveFile` in the target's folder, writes, syncs and closes it, renames it over the
 * target and only then calls `keep()`. Until that call the object owns the file on disk, so an
 * early return deletes it through the destructor. Errors travel back as system texts in `Result`
 * or `Status`.
 */
#include "crypto/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orvelline {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) return Error{system_error_text()};
  std::string content;
  std::vector<char> buffer(1 << 16);
  struct stat info {};
  // The size only saves reallocations. The loop below reads until `read` returns 0, so a file that
  // grows or reports size 0 is still read to its end.
  if (::fstat(file.get(), &info) == 0 && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0) {
      // A signal interrupted the call before any byte arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      return Error{system_error_text()};
    }
    if (got == 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return content;
}

Status ensure_private_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{ec.message()};
  // Needed even after a successful creation: an existing folder keeps its old mode and a new one
  // gets a mode from the umask. Parents created on the way are not changed.
  if (::chmod(folder.c_str(), 0700) != 0) return Error{system_error_text()};
  return ok_status();
}

Result<ExclusiveFile> ExclusiveFile::create(const std::filesystem::path& folder,
                                            const std::string& prefix) {
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  // mkstemp opens with O_EXCL and mode 0600.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Error{system_error_text()};
  // `mkostemp` has replaced the six X in `pattern` itself, so it now holds the real path.
  return ExclusiveFile(pattern, fd);
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : path_(std::move(other.path_)), file_(std::move(other.file_)), kept_(other.kept_) {
  // Ownership of the file on disk moves too. Otherwise the moved-from object's destructor could
  // delete a file the new object still uses.
  other.kept_ = true;
}

ExclusiveFile::~ExclusiveFile() {
  file_.reset();
  if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
}

Status ExclusiveFile::write_and_close(const std::uint8_t* data, std::size_t size) {
  if (!file_.is_open()) return Error{"the file is already closed"};
  Status written = write_all(file_.get(), data, size);
  // Runs even after a failed write, so the descriptor is closed either way. The write error, being
  // the earlier one, wins over a close error.
  Status closed = sync_and_close();
  return written ? closed : written;
}

Status ExclusiveFile::sync_and_close() {
  if (!file_.is_open()) return Error{"the file is already closed"};
  Status synced = sync_file(file_.get());
  Status closed = file_.close();
  return synced ? closed : synced;
}

Status write_file_atomically(const std::filesystem::path& path, const std::uint8_t* data,
                             std::size_t size) {
  // The temporary file must share the target's folder because a rename can't cross file systems. A
  // bare name such as "a.db" has no parent path and means the current folder.
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  auto temporary = ExclusiveFile::create(folder, path.filename().string() + ".tmp-");
  if (!temporary) return Error{temporary.error()};
  if (auto written = temporary->write_and_close(data, size); !written) return written;
  if (auto placed = rename_into_place(temporary->path(), path); !placed) return placed;
  temporary->keep();
  return ok_status();
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view text) {
  return write_file_atomically(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size());
}

}  // namespace orvelline
