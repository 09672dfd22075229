// The encrypted backup file (".ovbackup"): "OVBK", "1", salt (16), nonce (12), then the
// AES-256-GCM ciphertext of a whole SQLite image with its 16-byte tag, no associated data. The key
// is PBKDF2-HMAC-SHA-256 of the pass phrase (600,000 rounds, 32 bytes).
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "crypto/secret_bytes.h"
#include "result.h"

namespace orvelline {

inline constexpr std::string_view kBackupSignature = "OVBK1";
inline constexpr std::size_t kBackupSaltSize = 16;
inline constexpr std::size_t kBackupHeaderSize = 33;
// Header and tag around an empty image.
inline constexpr std::size_t kMinBackupSize = 49;
inline constexpr std::uint32_t kBackupKeyRounds = 600'000;

// Seconds spent in each step of a backup command, for the benchmark.
struct BackupTimings {
  double key_derivation = 0;
  double vacuum = 0;
  double cipher = 0;
  double file_io = 0;
  double image_check = 0;
  double swap = 0;
};

// Adds the time from its making to its end to one of the timings, when there are timings.
class BackupStopwatch {
 public:
  BackupStopwatch(BackupTimings* timings, double BackupTimings::*step)
      : total_(timings != nullptr ? &(timings->*step) : nullptr),
        start_(std::chrono::steady_clock::now()) {}
  ~BackupStopwatch() {
    if (total_ != nullptr) {
      *total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
  }
  BackupStopwatch(const BackupStopwatch&) = delete;
  BackupStopwatch& operator=(const BackupStopwatch&) = delete;

 private:
  double* total_;
  std::chrono::steady_clock::time_point start_;
};

// The key from the pass phrase's bytes as typed (not trimmed) and the 16-byte salt.
SecretBytes derive_backup_key(std::string_view passphrase, const std::uint8_t* salt);

// The whole backup file for `image`, with a fresh salt and nonce.
Result<std::vector<std::uint8_t>> seal_backup(const std::uint8_t* image, std::size_t size,
                                              std::string_view passphrase,
                                              BackupTimings* timings = nullptr);

// The refusals of a reader; the verify and restore commands word them differently.
struct BackupReaderTexts {
  const char* too_small;
  const char* bad_signature;
  const char* wrong_passphrase;  // a failed tag check: wrong pass phrase or a damaged file
};

// The largest image a backup holds: the readers open it as an in-memory database, which SQLite
// bounds at 1 GiB by default. The writer refuses a larger database and the readers refuse a
// larger file before reading its body.
inline constexpr std::uint64_t kMaxBackupImageSize = std::uint64_t{1} << 30;

// A decrypted image in memory that SQLite can take over (allocated with sqlite3_malloc64); wiped
// before it is freed.
class ImageBuffer {
 public:
  static Result<ImageBuffer> allocate(std::size_t size);
  ImageBuffer(ImageBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
  }
  ImageBuffer& operator=(ImageBuffer&&) = delete;
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;
  ~ImageBuffer();

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Hands the memory over (to sqlite3_deserialize); the caller frees it from here.
  std::uint8_t* release() {
    std::uint8_t* data = data_;
    data_ = nullptr;
    return data;
  }

 private:
  ImageBuffer(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t* data_;
  std::size_t size_;
};

// Writes the backup file of `image` to the open file `fd` piece by piece (header, ciphertext,
// tag), never holding a second copy of the image. Failures of the cipher carry its texts;
// failures of writing start with `write_failure`.
Status write_backup(int fd, const std::uint8_t* image, std::size_t size,
                    std::string_view passphrase, const std::string& write_failure,
                    BackupTimings* timings = nullptr);

// Reads the backup file open at `fd`, `file_size` bytes long, header first: the size and
// signature rules and the size limit are judged before the body is read, and the body is
// decrypted piece by piece into the one buffer it answers.
Result<ImageBuffer> read_backup(int fd, std::uint64_t file_size, std::string_view passphrase,
                                const BackupReaderTexts& texts, BackupTimings* timings = nullptr);

// The database image of a backup file.
Result<SecretBytes> open_backup(const std::uint8_t* file, std::size_t size,
                                std::string_view passphrase, const BackupReaderTexts& texts,
                                BackupTimings* timings = nullptr);

}  // namespace orvelline
