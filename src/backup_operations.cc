/*
 * Makes plain and encrypted copies of the live database and checks encrypted ones. For an
 * encrypted backup the database is copied into memory, the field keys are added to that copy, and
 * the result is sealed into a temporary file that is renamed to its final name. Verification runs
 * the other way, from file to memory, and stops at the first step that fails. The live connection
 * is used only under the backup lock, while sealing and file writing work on the memory copy with
 * the lock free. Failures travel upwards as texts, and callers add a prefix where one is needed.
 */
#include "backup_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include "backup_image.h"
#include "crypto/key_file.h"
#include "crypto/private_file.h"
#include "crypto/text_checks.h"

namespace orvelline {
namespace {

// The reader takes its refusal texts from the caller, so verification can word them differently
// from a restore.
constexpr BackupReaderTexts kVerifyTexts{
    "File is too small to be a valid Orvelline backup",
    "Invalid backup file header (not a .ovbackup file)",
    "Incorrect backup passphrase or corrupted backup file",
};

// The first test recognizes links to the same existing file. It cannot confirm a match for a file
// that does not exist yet, so the resolved paths are compared as well: "/data/./shop.db-wal" still
// matches "/data/shop.db-wal" when no log is there.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto left = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto right = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  // A path that could not be resolved comes back empty, and two such failures must not count as a
  // match.
  return !left.empty() && left == right;
}

// Why `dest` must not be written: the live database, its companions or the key files.
std::optional<std::string> forbidden_target(const std::filesystem::path& dest,
                                            const std::string& live_path,
                                            const std::filesystem::path& data_dir) {
  // The final rename replaces whatever stands at the destination, so these names have to be
  // refused before anything is written. The log and shared-memory files are listed even though
  // they may not exist at the moment.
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

// A copy of the live database in memory, made in steps: the lock is let go between them, so
// the page's own requests are answered while a large shop is copied.
Result<MemoryImage> live_image(DbState& db, BackupTimings* timings) {
  BackupStopwatch watch(timings, &BackupTimings::vacuum);
  auto image = MemoryImage::empty();
  if (!image) return Error{"VACUUM failed: " + image.error()};
  StepwiseCopy copy(image->db());
  for (;;) {
    // The lock is taken anew for each step. A false answer means more remains to be copied, and
    // true ends the loop.
    auto done = with_backup_lock<bool>(db, [&](sqlite3* live) { return copy.step(live); });
    if (!done) {
      // A lock failure is told from a copy failure only by this prefix, which with_backup_lock
      // adds; the two texts must stay the same.
      if (done.error().starts_with("Db lock error: ")) return Error{done.error()};
      return Error{"VACUUM failed: " + done.error()};
    }
    if (*done) return image;
  }
}

// Opens a file for reading only when it is a regular file: a pipe or a device would never end.
Result<int> open_regular_file(const std::string& path, std::uint64_t& size) {
  // Non-blocking, so opening a pipe with no writer does not wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error{"Failed to read backup file: " + system_error_text()};
  struct stat info {};
  // The open descriptor is examined rather than the path, so the file that was checked is the one
  // that gets read, even if the name changes meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error{"Failed to read backup file: " + path + " is not a regular file"};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  size = static_cast<std::uint64_t>(info.st_size);
  // From here the caller owns the descriptor and must close it.
  return fd;
}

}  // namespace

nlohmann::ordered_json BackupInfo::to_json() const {
  // This JSON type keeps keys in the order they are assigned, where the library's default type
  // would sort them by name.
  nlohmann::ordered_json json;
  json["path"] = path;
  json["size_bytes"] = size_bytes;
  json["created_at"] = created_at;
  return json;
}

nlohmann::ordered_json BackupVerification::to_json() const {
  nlohmann::ordered_json json;
  // Fixed, because a backup that fails verification yields an error and never reaches this struct.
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
  // At 1700000000 seconds this gives "1700000000-00:00"; a clock before 1970 gives "0-00:00".
  return std::to_string(seconds > 0 ? seconds : 0) + "-00:00";
}

Result<std::string> live_database_path(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA database_list;", -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite_message(db)};
  }
  SqliteStatement stmt(raw);
  // The first row describes the main schema and column 2 holds its file name, which is empty for
  // an in-memory database. The text belongs to the statement, so it is copied into a string before
  // the statement goes.
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return Error{"the database list is empty"};
  const auto* file = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
  if (file == nullptr || file[0] == '\0') return Error{"the live database has no file"};
  return std::string(file);
}

Status backup_to_plain_copy(const BackupEnvironment& environment, const std::string& path) {
  auto allowed = backup_path_for_page(environment, "db_backup_to", path);
  if (!allowed) return Error{allowed.error()};
  std::error_code ec;
  // This gives the usual case a clear message. A file that appears after this check is still not
  // overwritten, because the exclusive create in vacuum_into_private_file then fails.
  if (std::filesystem::exists(path, ec)) return Error{"Target backup file already exists: " + path};
  // The whole copy runs under one hold of the lock, unlike the stepwise copy for encrypted
  // backups, so other users of the database wait until it ends.
  auto copied = with_backup_lock<Unit>(*environment.db, [&](sqlite3* live) -> Result<Unit> {
    auto copy = vacuum_into_private_file(live, path);
    if (!copy) return Error{"Backup VACUUM failed: " + copy.error()};
    return Unit{};
  });
  if (!copied) return Error{copied.error()};
  return ok_status();
}

Status vacuum_into_private_file(sqlite3* db, const std::string& path) {
  // An empty file of the owner's alone, which VACUUM INTO then fills: a plain copy of the shop
  // holds every record and the staff's PIN hashes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  // The exclusive create fails if the name is taken. Returning here, ahead of the cleanup below,
  // means that cleanup only ever removes a file this call created.
  if (fd < 0) return Error{system_error_text()};
  ::close(fd);
  sqlite3_stmt* raw = nullptr;
  // Later errors are stored rather than returned at once, so that each of them passes through the
  // removal below.
  Status copied = ok_status();
  if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &raw, nullptr) != SQLITE_OK) {
    copied = Error{sqlite_message(db)};
  } else {
    SqliteStatement stmt(raw);
    // Binding the path avoids quoting it inside the SQL. SQLITE_STATIC makes no copy, which is
    // fine because the path outlives the statement.
    sqlite3_bind_text(stmt.get(), 1, path.c_str(), static_cast<int>(path.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) copied = Error{sqlite_message(db)};
  }
  if (!copied) {
    // A copy cut short (a full disk) is no copy: nothing unreadable stays under its name.
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
  }
  return copied;
}

Result<std::filesystem::path> backup_path_for_page(const BackupEnvironment& environment,
                                                   const char* command, const std::string& path) {
  // Without a scope the path goes back unchanged and unchecked.
  if (environment.scope == nullptr) return std::filesystem::path(path);
  auto allowed = environment.scope->check(path);
  if (!allowed) {
    return Error{std::string(command) + " refused: " + allowed.error() +
                 "; choose the file in the program's own dialog"};
  }
  return allowed;
}

void sweep_partial_backups(const std::filesystem::path& folder, const std::string& dest_name) {
  // "shop.ovbackup.tmp-a1B2c3" matches, while the same name with only five characters at the end
  // does not. The pattern is static, so it is compiled once.
  static const std::regex partial(R"(.+\.ovbackup\.tmp-[A-Za-z0-9]{6})");
  const std::string own_partial = dest_name + ".tmp-";
  std::error_code ec;
  // A folder that cannot be listed gives an empty loop, and a file that cannot be removed simply
  // stays: sweeping never fails a backup.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The second test covers destinations without the usual ending. For "copy.bin" the prefix
    // "copy.bin.tmp-" has 13 characters, so only names of exactly 19 count.
    const bool ours = std::regex_match(name, partial) ||
                      (name.starts_with(own_partial) && name.size() == own_partial.size() + 6);
    if (ours && entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
  }
}

namespace {

// Writes the sealed file beside `dest` under a temporary name and renames it into place, so a
// failure or a kill never leaves a half-written file under the backup's own name.
Result<std::uint64_t> write_backup_file(const std::filesystem::path& dest, const ImageBytes& image,
                                        const std::string& passphrase, BackupTimings* timings) {
  const std::string failure = "Failed to write backup file to " + dest.string() + ": ";
  // A bare file name has no parent, so the current folder is used. The temporary file must share
  // the destination's folder because a rename cannot cross file systems.
  const auto folder = dest.has_parent_path() ? dest.parent_path() : std::filesystem::path(".");
  // The sweep has to come before the create: the new temporary file's name would match it too.
  sweep_partial_backups(folder, dest.filename().string());
  auto file = ExclusiveFile::create(folder, dest.filename().string() + ".tmp-");
  if (!file) return Error{failure + file.error()};
  // The failure prefix is passed in, so errors from write_backup are returned without adding it
  // again.
  if (auto written =
          write_backup(file->descriptor(), image.data, image.size, passphrase, failure, timings);
      !written) {
    return Error{written.error()};
  }
  BackupStopwatch watch(timings, &BackupTimings::file_io);
  // The content is synced before the rename, so that after a crash the final name does not stand
  // for data that never reached the disk.
  if (auto closed = file->sync_and_close(); !closed) return Error{failure + closed.error()};
  if (::rename(file->path().c_str(), dest.c_str()) != 0) {
    return Error{failure + system_error_text()};
  }
  // Until this call the guard removes the temporary file on every early return; after the rename
  // there is nothing left for it to remove.
  file->keep();
  (void)sync_folder(folder);
  // The sealed file is the image plus a fixed overhead, so the size is computed rather than read
  // back from the disk.
  return kMinBackupSize + image.size;
}

}  // namespace

Result<BackupInfo> create_backup(const BackupEnvironment& environment, const std::string& dest_path,
                                 const std::string& passphrase, BackupTimings* timings) {
  if (is_blank_text(passphrase)) return Error{"Passphrase cannot be empty"};
  auto allowed = backup_path_for_page(environment, "backup_create", dest_path);
  if (!allowed) return Error{allowed.error()};
  // The path comes from the open connection itself, so the target check below guards the file
  // actually in use. This lock is released before the copying starts.
  auto live_path = with_backup_lock<std::string>(
      *environment.db, [](sqlite3* live) { return live_database_path(live); });
  if (!live_path) return Error{live_path.error()};
  if (auto reason = forbidden_target(dest_path, *live_path, environment.data_dir)) {
    return Error{"Failed to write backup file to " + dest_path + ": " + *reason};
  }

  auto image = live_image(*environment.db, timings);
  if (!image) return Error{image.error()};
  auto keys = environment.keys.cache->find(environment.keys.location);
  if (!keys) return Error{"Failed to read the field key for the backup: " + keys.error()};
  // Having no field key is not an error; the backup is then made without one. A failed lookup is
  // one, since it would otherwise yield a backup silently missing its keys.
  if (*keys) {
    if (auto embedded = image->embed_field_keys(*(*keys)->keys); !embedded) {
      return Error{"Failed to read vacuumed database: " + embedded.error()};
    }
  }
  // The bytes are taken after the keys are embedded, so both the size check and the sealed file
  // include them.
  auto bytes = image->bytes();
  if (!bytes) return Error{"Failed to read vacuumed database: " + bytes.error()};
  if (bytes->size > kMaxBackupImageSize) {
    return Error{"Backup refused: the database is " + std::to_string(bytes->size) +
                 " bytes, more than the " + std::to_string(kMaxBackupImageSize) +
                 " bytes a backup can hold"};
  }

  // Folders are made only inside what the page may use (checked above).
  const std::filesystem::path dest(dest_path);
  std::error_code ec;
  // An error here is not reported at once; it shows up when the temporary file cannot be created
  // in the folder.
  if (dest.has_parent_path()) std::filesystem::create_directories(dest.parent_path(), ec);
  auto size = write_backup_file(dest, *bytes, passphrase, timings);
  // The key texts leave the in-memory image as soon as it is sealed.
  if (*keys) (void)image->take_field_keys();
  // The result is checked only now, so the keys are taken out of the image after a failed write as
  // well.
  if (!size) return Error{size.error()};
  return BackupInfo{dest_path, *size, timestamp_string()};
}

Result<ImageBuffer> read_backup_image(const std::string& source_path, const std::string& passphrase,
                                      const BackupReaderTexts& texts, BackupTimings* timings,
                                      std::uint64_t* file_size) {
  struct stat info {};
  // Asked first so that a missing file gets its own text, apart from the one for a file that
  // cannot be opened or is not regular.
  if (::stat(source_path.c_str(), &info) != 0) {
    return Error{"Backup file does not exist: " + source_path};
  }
  std::uint64_t size = 0;
  auto fd = open_regular_file(source_path, size);
  if (!fd) return Error{fd.error()};
  auto image = read_backup(*fd, size, passphrase, texts, timings);
  ::close(*fd);
  // The size is filled in even when decryption failed, but stays untouched if the file could not
  // be opened.
  if (file_size != nullptr) *file_size = size;
  return image;
}

Result<BackupVerification> verify_backup(const std::string& source_path,
                                         const std::string& passphrase, BackupTimings* timings) {
  std::uint64_t file_size = 0;
  auto image = read_backup_image(source_path, passphrase, kVerifyTexts, timings, &file_size);
  if (!image) return Error{image.error()};

  // Started only after decryption, so the time for checking the image is kept apart from reading
  // the file.
  BackupStopwatch watch(timings, &BackupTimings::image_check);
  auto database = MemoryImage::from_buffer(std::move(*image));
  if (!database) return Error{"Decrypted database file failed to open: " + database.error()};
  // This must pass before the summary, which turns missing or unusable content into defaults and
  // so would not reveal damage.
  if (std::string check = quick_check(database->db()); check != "ok") {
    return Error{"SQLite integrity quick_check failed: " + check};
  }
  ImageSummary summary = summarize_image(database->db());
  (void)database->take_field_keys();  // zeroes the key texts before the memory is let go
  // The time is that of this check, and the size is that of the encrypted file rather than of the
  // image inside it.
  return BackupVerification{
      std::move(summary.boutique_name), summary.invoice_count, summary.stock_count,
      summary.customer_count,           timestamp_string(),    file_size};
}

}  // namespace orvelline
