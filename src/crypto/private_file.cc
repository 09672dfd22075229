#include "crypto/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orvelline {
namespace {

Status write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Error{system_error_text()};
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return ok_status();
}

}  // namespace

std::string system_error_text(int code) { return std::strerror(code); }
std::string system_error_text() { return system_error_text(errno); }

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{system_error_text()};
  std::string content;
  std::vector<char> buffer(1 << 16);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return Error{system_error_text(code)};
    }
    if (got == 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

Status sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error{system_error_text()};
  const int rc = ::fsync(fd);
  const int code = errno;
  ::close(fd);
  if (rc != 0) return Error{system_error_text(code)};
  return ok_status();
}

Status ensure_private_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{ec.message()};
  if (::chmod(folder.c_str(), 0700) != 0) return Error{system_error_text()};
  return ok_status();
}

Result<ExclusiveFile> ExclusiveFile::create(const std::filesystem::path& folder,
                                            const std::string& prefix) {
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  // mkstemp opens with O_EXCL and mode 0600.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Error{system_error_text()};
  return ExclusiveFile(pattern, fd);
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), kept_(other.kept_) {
  other.fd_ = -1;
  other.kept_ = true;
}

ExclusiveFile::~ExclusiveFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
}

Status ExclusiveFile::write_and_close(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0) return Error{"the file is already closed"};
  Status written = write_all(fd_, data, size);
  Status closed = sync_and_close();
  return written ? closed : written;
}

Status ExclusiveFile::sync_and_close() {
  if (fd_ < 0) return Error{"the file is already closed"};
  Status synced = ok_status();
  if (::fsync(fd_) != 0) synced = Error{system_error_text()};
  const int rc = ::close(fd_);
  fd_ = -1;
  if (synced && rc != 0) synced = Error{system_error_text()};
  return synced;
}

Status write_file_atomically(const std::filesystem::path& path, const std::uint8_t* data,
                             std::size_t size) {
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  auto temporary = ExclusiveFile::create(folder, path.filename().string() + ".tmp-");
  if (!temporary) return Error{temporary.error()};
  if (auto written = temporary->write_and_close(data, size); !written) return written;
  if (::rename(temporary->path().c_str(), path.c_str()) != 0) return Error{system_error_text()};
  temporary->keep();
  // The file is in place; a folder that cannot be synced only delays when the rename is durable.
  (void)sync_folder(folder);
  return ok_status();
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view text) {
  return write_file_atomically(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size());
}

}  // namespace orvelline
