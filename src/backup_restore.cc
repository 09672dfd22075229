#include "backup_restore.h"

#include <cstdio>

#include "backup_image.h"
#include "crypto/private_file.h"

namespace orvelline {
namespace {

constexpr BackupReaderTexts kRestoreTexts{
    "Invalid Orvelline backup file",
    "Invalid Orvelline backup file",
    "Incorrect passphrase or corrupted backup file",
};
constexpr char kOverwriteFailed[] = "Failed to overwrite active database with restored data: ";
constexpr char kStagingFailed[] = "Failed to write restore temp file: ";

// The decrypted, checked image, with the field keys it carried taken out of it.
struct CheckedImage {
  MemoryImage database;
  std::optional<FieldKeys> keys;
};

Result<CheckedImage> decrypt_and_check(const std::string& source_path,
                                       const std::string& passphrase, BackupTimings* timings) {
  Result<std::string> file = Error{""};
  {
    BackupStopwatch watch(timings, &BackupTimings::file_io);
    file = read_backup_file(source_path);
  }
  if (!file) return Error{file.error()};
  auto image = open_backup(reinterpret_cast<const std::uint8_t*>(file->data()), file->size(),
                           passphrase, kRestoreTexts, timings);
  if (!image) return Error{image.error()};

  BackupStopwatch watch(timings, &BackupTimings::image_check);
  auto database = MemoryImage::from_bytes(*image);
  image->wipe();
  if (!database) return Error{"Failed to verify restored database: " + database.error()};
  if (std::string check = quick_check(database->db()); check != "ok") {
    return Error{"Corrupt database in backup: quick_check " + check};
  }
  auto keys = database->take_field_keys();
  if (!keys) return Error{"Failed to verify restored database: " + keys.error()};
  return CheckedImage{std::move(*database), std::move(*keys)};
}

std::string safety_copy_path(const std::string& live_path) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  return live_path + ".pre-restore-" + std::to_string(seconds) + ".bak";
}

// The safety copy, then a checkpoint that must empty the write-ahead log: after it the closed
// file alone holds the whole database, so nothing is lost when it is replaced.
Status copy_and_checkpoint(DbState& db, const std::string& safety_path) {
  auto done = with_backup_lock<Unit>(db, [&](sqlite3* live) -> Result<Unit> {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(live, "VACUUM INTO ?1", -1, &raw, nullptr) != SQLITE_OK) {
      return Error{"Failed to create safety backup prior to restore: " + sqlite_message(live)};
    }
    SqliteStatement vacuum(raw);
    sqlite3_bind_text(vacuum.get(), 1, safety_path.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(vacuum.get()) != SQLITE_DONE) {
      return Error{"Failed to create safety backup prior to restore: " + sqlite_message(live)};
    }
    int log_frames = 0;
    int checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(live, "main", SQLITE_CHECKPOINT_TRUNCATE, &log_frames,
                                             &checkpointed);
    if (rc != SQLITE_OK) {
      return Error{"Failed to checkpoint the live database before restore: " +
                   sqlite_message(live)};
    }
    return Unit{};
  });
  if (!done) return Error{done.error()};
  return ok_status();
}

// Runs with the live connection closed: replaces the live file by the staged image.
Status swap_in(const std::filesystem::path& live, ExclusiveFile& staged,
               const RestoreHooks& hooks) {
  const std::filesystem::path wal = live.string() + "-wal";
  const std::filesystem::path shm = live.string() + "-shm";
  std::error_code ec;
  if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec) {
    return Error{std::string(kOverwriteFailed) + "the write-ahead log still holds changes"};
  }
  // An empty log of the old file must not meet the new one.
  for (const auto& companion : {wal, shm}) {
    if (std::remove(companion.c_str()) != 0 && errno != ENOENT) {
      return Error{kOverwriteFailed + system_error_text()};
    }
  }
  if (hooks.before_rename) {
    if (auto hooked = hooks.before_rename(staged.path()); !hooked) {
      return Error{kOverwriteFailed + hooked.error()};
    }
  }
  if (std::rename(staged.path().c_str(), live.c_str()) != 0) {
    return Error{kOverwriteFailed + system_error_text()};
  }
  staged.keep();
  // The new file is in place; a folder that cannot be synced only delays when that is durable.
  (void)sync_folder(live.parent_path());
  return ok_status();
}

// The image in a new owner-only file inside the private folder beside the live database.
Result<ExclusiveFile> stage_image(MemoryImage& database, const std::filesystem::path& live) {
  auto bytes = database.bytes();
  if (!bytes) return Error{kStagingFailed + bytes.error()};
  const auto staging_folder = live.parent_path() / kRestoreStagingFolder;
  if (auto folder = ensure_private_folder(staging_folder); !folder) {
    return Error{kStagingFailed + folder.error()};
  }
  auto staged = ExclusiveFile::create(staging_folder, "ov_rest_");
  if (!staged) return Error{kStagingFailed + staged.error()};
  if (auto written = staged->write_and_close(bytes->data, bytes->size); !written) {
    return Error{kStagingFailed + written.error()};
  }
  return staged;
}

Result<std::string> stage_and_swap(const BackupEnvironment& environment, CheckedImage& checked,
                                   const std::string& live_path, BackupTimings* timings,
                                   const RestoreHooks& hooks) {
  const std::filesystem::path live(live_path);
  auto staged = [&] {
    BackupStopwatch watch(timings, &BackupTimings::file_io);
    return stage_image(checked.database, live);
  }();
  if (!staged) return Error{staged.error()};

  const std::string safety_path = safety_copy_path(live_path);
  {
    BackupStopwatch watch(timings, &BackupTimings::vacuum);
    if (auto copied = copy_and_checkpoint(*environment.db, safety_path); !copied) {
      return Error{copied.error()};
    }
  }
  BackupStopwatch watch(timings, &BackupTimings::swap);
  if (checked.keys) {
    auto adopted =
        environment.keys.cache->adopt(environment.keys.location, std::move(*checked.keys));
    if (!adopted) return Error{"Failed to adopt the backup's field key: " + adopted.error()};
  }
  bool swap_ran = false;
  auto replaced = environment.db->replace_file(live_path, [&]() -> Status {
    swap_ran = true;
    return swap_in(live, *staged, hooks);
  });
  if (!replaced) return Error{swap_ran ? replaced.error() : "Db lock error: " + replaced.error()};
  return safety_path;
}

}  // namespace

Result<std::string> restore_backup(const BackupEnvironment& environment,
                                   const std::string& source_path, const std::string& passphrase,
                                   BackupTimings* timings, const RestoreHooks& hooks) {
  auto checked = decrypt_and_check(source_path, passphrase, timings);
  if (!checked) return Error{checked.error()};
  auto live_path =
      with_backup_lock<std::string>(*environment.db, [](sqlite3* live) -> Result<std::string> {
        auto path = live_database_path(live);
        if (!path) return Error{"Failed to resolve active db path: " + path.error()};
        return path;
      });
  if (!live_path) return Error{live_path.error()};
  auto restored = stage_and_swap(environment, *checked, *live_path, timings, hooks);
  // Only an empty folder goes; a staged image is removed by its own guard first.
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(*live_path).parent_path() / kRestoreStagingFolder,
                          ec);
  return restored;
}

void sweep_stale_restore_images(const std::filesystem::path& database_folder) {
  if (database_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(database_folder / kRestoreStagingFolder, ec);
}

}  // namespace orvelline
