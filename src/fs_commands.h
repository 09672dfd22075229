// The file-system plugin's commands as the page calls them, each path checked against the scope
// first: exists, mkdir, read_dir, read_file, read_text_file, write_file, and open and write with
// "plugin:resources|close" for writing a file in pieces.
//
// Paths are absolute, or relative to a base directory the page names in `options.baseDir`
// ("Download", "AppData", ...). File contents travel as standard Base64 text in both directions.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "base_folders.h"
#include "dispatcher.h"
#include "fs_scope.h"
#include "result.h"

namespace orvelline {

// The files the page opened for writing, by the resource id `open` answered.
class OpenFiles {
 public:
  OpenFiles() = default;
  ~OpenFiles();
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;

  Result<std::uint32_t> add(int descriptor);
  Result<std::size_t> write(std::uint32_t id, const std::uint8_t* data, std::size_t size);
  Status close(std::uint32_t id);

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, int> descriptors_;
  std::uint32_t next_id_ = 1;
};

inline constexpr std::size_t kMaxOpenFiles = 32;
// read_file and read_text_file answer at most this much: the answer travels as one JSON text.
inline constexpr std::uintmax_t kMaxReadBytes = 256ULL * 1024 * 1024;

struct FsCommandsEnvironment {
  const FsScope* scope = nullptr;
  const BaseFolders* folders = nullptr;
  OpenFiles* open_files = nullptr;
};

void register_fs_commands(Dispatcher& dispatcher, const FsCommandsEnvironment& environment);

}  // namespace orvelline
