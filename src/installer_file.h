// The one kind of file launch_installer hands to the system: the program's own package
// ("orvelline_<version>_amd64.deb", as the package build names it), lying directly in the
// Downloads folder as a regular file, whose SHA-256 digest is the one the page verified after the
// download.
//
// The page may write into Downloads at any time, so the package there is never handed over as
// it is: it is read once, through one descriptor opened without following links, into a folder of
// the program's own that the page cannot write (owner-only), and only that copy is verified and
// handed over. A change to the file in Downloads after that reaches nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "fd_io.h"
#include "result.h"

namespace orvelline {

bool is_installer_file_name(std::string_view name);

// Lower-case hexadecimal SHA-256 of the bytes of an open file, read from its start.
Result<std::string> sha256_hex(int fd);

// The program's private folder for package copies, inside its data folder.
std::filesystem::path installer_copies_folder(const std::filesystem::path& data_dir);

// A verified copy of a package in the private folder, in a folder of its own. Removed with its
// folder when it goes out of scope, unless it was handed over.
class InstallerCopy {
 public:
  InstallerCopy(InstallerCopy&& other) noexcept;
  InstallerCopy& operator=(InstallerCopy&&) = delete;
  InstallerCopy(const InstallerCopy&) = delete;
  InstallerCopy& operator=(const InstallerCopy&) = delete;
  ~InstallerCopy();

  const std::filesystem::path& path() const { return path_; }
  // Open for reading (with pread) for as long as the copy lives.
  int descriptor() const { return file_.get(); }
  // The system's installer reads the copy after this program has ended: it stays until the
  // next start clears the private folder.
  void keep() { kept_ = true; }

 private:
  friend Result<InstallerCopy> copy_installer(const std::filesystem::path&,
                                              const std::filesystem::path&,
                                              const std::filesystem::path&, std::string_view);
  InstallerCopy(std::filesystem::path path, FileDescriptor file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::filesystem::path path_;
  FileDescriptor file_;
  bool kept_ = false;
};

// Checks the package's place and name, copies it into `private_folder` and checks the copy's
// digest; otherwise why not. The copy keeps the package's file name.
Result<InstallerCopy> copy_installer(const std::filesystem::path& path,
                                     const std::filesystem::path& downloads,
                                     const std::filesystem::path& private_folder,
                                     std::string_view expected_sha256);

// Removes the copies earlier runs handed over; at start, before any new one is made.
void clear_installer_copies(const std::filesystem::path& private_folder);

}  // namespace orvelline
