// A database image held in memory: the live database copied with "VACUUM INTO" into a private
// in-memory database, or a backup's decrypted image opened in place. Nothing of it touches the
// disk, so a plain copy of the shop's data is never left in a temporary file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backup_file.h"
#include "crypto/field_key.h"
#include "crypto/secret_bytes.h"
#include "result.h"
#include "sqlite_handle.h"

namespace orvelline {

// The table inside a backup's image (never in the live database) that carries the field keys,
// so a backup restored on another machine still opens its sealed fields.
inline constexpr char kBackupKeysTable[] = "orvelline_backup_field_keys";

struct ImageBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

class MemoryImage {
 public:
  // A consistent copy of `live` (committed changes still in its write-ahead log included).
  // The caller holds the database lock. Fails with SQLite's text.
  static Result<MemoryImage> vacuum_of(sqlite3* live);
  // An empty private in-memory database, the target of a copy made in steps (`copy_step`).
  static Result<MemoryImage> empty();
  // The decrypted image of a backup. Fails with SQLite's text.
  static Result<MemoryImage> from_bytes(const SecretBytes& image);
  // The same, taking over the buffer without copying it.
  static Result<MemoryImage> from_buffer(ImageBuffer image);

  sqlite3* db() const { return connection_.get(); }
  // The image's bytes, valid until the image changes, `bytes` is called again, or the image goes.
  Result<ImageBytes> bytes();

  // Adds the keys table holding `keys`.
  Status embed_field_keys(const FieldKeys& keys);
  // Reads and removes the keys table (its pages are zeroed); nullopt when the image holds none.
  Result<std::optional<FieldKeys>> take_field_keys();

 private:
  // Pages copied out of SQLite; wiped before they are freed, as they may hold the key texts.
  class PageCopy {
   public:
    PageCopy() = default;
    PageCopy(unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    PageCopy(PageCopy&& other) noexcept : data_(other.data_), size_(other.size_) {
      other.data_ = nullptr;
    }
    PageCopy& operator=(PageCopy&& other) noexcept {
      std::swap(data_, other.data_);
      std::swap(size_, other.size_);
      return *this;
    }
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;
    ~PageCopy() {
      if (data_ != nullptr) OPENSSL_cleanse(data_, size_);
      sqlite3_free(data_);
    }

   private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
  };

  explicit MemoryImage(SqliteConnection connection) : connection_(std::move(connection)) {}
  SqliteConnection connection_;
  // A copy of the pages, for an image SQLite does not hold in one piece (a named in-memory one).
  PageCopy copy_;
};

// Copies `source` into `target` with SQLite's online backup, a few pages per step, so whoever
// holds the source's lock can let go of it between steps (and writes made in between by the
// same connection reach the copy as well). `with_source` runs one step with the source locked
// and answers whether the copy is complete; failures carry SQLite's text.
class StepwiseCopy {
 public:
  static constexpr int kPagesPerStep = 256;
  StepwiseCopy(sqlite3* target) : target_(target) {}
  ~StepwiseCopy();
  StepwiseCopy(const StepwiseCopy&) = delete;
  StepwiseCopy& operator=(const StepwiseCopy&) = delete;

  // One step; call with the source's lock held. True when the copy is complete.
  Result<bool> step(sqlite3* source);

 private:
  sqlite3* target_;
  sqlite3_backup* backup_ = nullptr;
};

// "ok", else the first row "PRAGMA quick_check;" answers, else "failed".
std::string quick_check(sqlite3* db);

struct ImageSummary {
  std::string boutique_name;
  std::int64_t invoice_count = 0;
  std::int64_t stock_count = 0;
  std::int64_t customer_count = 0;
};
// The shop's name and the row counts a verification reports; what cannot be read gives
// "Unknown Boutique" or 0.
ImageSummary summarize_image(sqlite3* db);

}  // namespace orvelline
