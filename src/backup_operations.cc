#include "backup_operations.h"

#include <sys/stat.h>

#include <chrono>

#include "backup_image.h"
#include "crypto/key_file.h"
#include "crypto/private_file.h"
#include "crypto/text_checks.h"

namespace orvelline {
namespace {

constexpr BackupReaderTexts kVerifyTexts{
    "File is too small to be a valid Orvelline backup",
    "Invalid backup file header (not a .ovbackup file)",
    "Incorrect backup passphrase or corrupted backup file",
};

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto left = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto right = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return !left.empty() && left == right;
}

// Why `dest` must not be written: the live database, its companions or the key files.
std::optional<std::string> forbidden_target(const std::filesystem::path& dest,
                                            const std::string& live_path,
                                            const std::filesystem::path& data_dir) {
  const std::pair<std::filesystem::path, const char*> guarded[] = {
      {live_path, "the target is the live database"},
      {live_path + "-wal", "the target is the live database's write-ahead log"},
      {live_path + "-shm", "the target is the live database's shared-memory file"},
      {data_dir / kKeyFileName, "the target is the field key file"},
      {data_dir / kPreviousKeysFileName, "the target is the field key file"},
  };
  for (const auto& [path, reason] : guarded) {
    if (!path.empty() && same_file(dest, path)) return reason;
  }
  return std::nullopt;
}

Result<MemoryImage> vacuumed_image(DbState& db, BackupTimings* timings) {
  BackupStopwatch watch(timings, &BackupTimings::vacuum);
  return with_backup_lock<MemoryImage>(db, [](sqlite3* live) -> Result<MemoryImage> {
    auto image = MemoryImage::vacuum_of(live);
    if (!image) return Error{"VACUUM failed: " + image.error()};
    return image;
  });
}

}  // namespace

nlohmann::ordered_json BackupInfo::to_json() const {
  nlohmann::ordered_json json;
  json["path"] = path;
  json["size_bytes"] = size_bytes;
  json["created_at"] = created_at;
  return json;
}

nlohmann::ordered_json BackupVerification::to_json() const {
  nlohmann::ordered_json json;
  json["valid"] = true;
  json["boutique_name"] = boutique_name;
  json["invoice_count"] = invoice_count;
  json["stock_count"] = stock_count;
  json["customer_count"] = customer_count;
  json["created_at"] = created_at;
  json["size_bytes"] = size_bytes;
  return json;
}

std::string timestamp_string() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  return std::to_string(seconds > 0 ? seconds : 0) + "-00:00";
}

Result<std::string> live_database_path(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA database_list;", -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite_message(db)};
  }
  SqliteStatement stmt(raw);
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return Error{"the database list is empty"};
  const auto* file = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
  if (file == nullptr || file[0] == '\0') return Error{"the live database has no file"};
  return std::string(file);
}

Status backup_to_plain_copy(DbState& db, const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return Error{"Target backup file already exists: " + path};
  auto copied = db.with_connection<Unit>([&](sqlite3* live) -> Result<Unit> {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(live, "VACUUM INTO ?1", -1, &raw, nullptr) != SQLITE_OK) {
      return Error{"Backup VACUUM failed: " + sqlite_message(live)};
    }
    SqliteStatement stmt(raw);
    sqlite3_bind_text(stmt.get(), 1, path.c_str(), static_cast<int>(path.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
      return Error{"Backup VACUUM failed: " + sqlite_message(live)};
    }
    return Unit{};
  });
  if (!copied) return Error{copied.error()};
  return ok_status();
}

Result<BackupInfo> create_backup(const BackupEnvironment& environment, const std::string& dest_path,
                                 const std::string& passphrase, BackupTimings* timings) {
  if (is_blank_text(passphrase)) return Error{"Passphrase cannot be empty"};
  auto live_path = with_backup_lock<std::string>(
      *environment.db, [](sqlite3* live) { return live_database_path(live); });
  if (!live_path) return Error{live_path.error()};
  if (auto reason = forbidden_target(dest_path, *live_path, environment.data_dir)) {
    return Error{"Failed to write backup file to " + dest_path + ": " + *reason};
  }

  auto image = vacuumed_image(*environment.db, timings);
  if (!image) return Error{image.error()};
  auto keys = environment.keys.cache->find(environment.keys.location);
  if (!keys) return Error{"Failed to read the field key for the backup: " + keys.error()};
  if (*keys) {
    if (auto embedded = image->embed_field_keys(*(*keys)->keys); !embedded) {
      return Error{"Failed to read vacuumed database: " + embedded.error()};
    }
  }
  auto bytes = [&] {
    BackupStopwatch watch(timings, &BackupTimings::vacuum);  // copying the pages out of SQLite
    return image->bytes();
  }();
  if (!bytes) return Error{"Failed to read vacuumed database: " + bytes.error()};
  auto file = seal_backup(bytes->data, bytes->size, passphrase, timings);
  // The key texts leave the in-memory image as soon as it is sealed.
  if (*keys) (void)image->take_field_keys();
  if (!file) return Error{file.error()};

  BackupStopwatch watch(timings, &BackupTimings::file_io);
  const std::filesystem::path dest(dest_path);
  std::error_code ec;
  if (dest.has_parent_path()) std::filesystem::create_directories(dest.parent_path(), ec);
  if (auto written = write_file_atomically(dest, file->data(), file->size()); !written) {
    return Error{"Failed to write backup file to " + dest_path + ": " + written.error()};
  }
  return BackupInfo{dest_path, file->size(), timestamp_string()};
}

Result<std::string> read_backup_file(const std::string& source_path) {
  struct stat info {};
  if (::stat(source_path.c_str(), &info) != 0) {
    return Error{"Backup file does not exist: " + source_path};
  }
  auto content = read_whole_file(source_path);
  if (!content) return Error{"Failed to read backup file: " + content.error()};
  return content;
}

Result<BackupVerification> verify_backup(const std::string& source_path,
                                         const std::string& passphrase, BackupTimings* timings) {
  Result<std::string> file = Error{""};
  {
    BackupStopwatch watch(timings, &BackupTimings::file_io);
    file = read_backup_file(source_path);
  }
  if (!file) return Error{file.error()};
  const auto* data = reinterpret_cast<const std::uint8_t*>(file->data());
  auto image = open_backup(data, file->size(), passphrase, kVerifyTexts, timings);
  if (!image) return Error{image.error()};

  BackupStopwatch watch(timings, &BackupTimings::image_check);
  auto database = MemoryImage::from_bytes(*image);
  image->wipe();
  if (!database) return Error{"Decrypted database file failed to open: " + database.error()};
  if (std::string check = quick_check(database->db()); check != "ok") {
    return Error{"SQLite integrity quick_check failed: " + check};
  }
  ImageSummary summary = summarize_image(database->db());
  (void)database->take_field_keys();  // zeroes the key texts before the memory is let go
  return BackupVerification{
      std::move(summary.boutique_name), summary.invoice_count, summary.stock_count,
      summary.customer_count,           timestamp_string(),    file->size()};
}

}  // namespace orvelline
