#include "backup_restore.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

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
  auto image = read_backup_image(source_path, passphrase, kRestoreTexts, timings);
  if (!image) return Error{image.error()};

  BackupStopwatch watch(timings, &BackupTimings::image_check);
  auto database = MemoryImage::from_buffer(std::move(*image));
  if (!database) return Error{"Failed to verify restored database: " + database.error()};
  if (std::string check = quick_check(database->db()); check != "ok") {
    return Error{"Corrupt database in backup: quick_check " + check};
  }
  auto keys = database->take_field_keys();
  if (!keys) return Error{"Failed to verify restored database: " + keys.error()};
  return CheckedImage{std::move(*database), std::move(*keys)};
}

// "<live>.pre-restore-<seconds>.bak", or "...-<seconds>-<n>.bak" when a restore in the same
// second already took that name.
std::string safety_copy_path(const std::string& live_path, int attempt) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  std::string path = live_path;
  path += kSafetyCopyInfix;
  path += std::to_string(seconds);
  if (attempt > 0) {
    path += '-';
    path += std::to_string(attempt + 1);
  }
  path += ".bak";
  return path;
}

// Copies the live database to `safety_path` by way of the staging folder: the copy is linked into
// place only once it is whole, so a kill during the copy leaves no unreadable copy under a
// safety copy's name (the staging folder is swept at the next start). Fails with errno EEXIST
// when the name is taken.
Status make_safety_copy(sqlite3* live, const std::filesystem::path& staging_folder,
                        const std::string& safety_path) {
  const std::filesystem::path partial =
      staging_folder / std::filesystem::path(safety_path).filename();
  if (auto copied = vacuum_into_private_file(live, partial.string()); !copied) return copied;
  const int linked = ::link(partial.c_str(), safety_path.c_str());
  const int link_error = errno;
  std::remove(partial.c_str());
  if (linked != 0) {
    errno = link_error;
    return Error{system_error_text()};
  }
  return ok_status();
}

// The safety copy under a name of its own, then a checkpoint that must empty the write-ahead
// log: after it the closed file alone holds the whole database, so nothing is lost when it is
// replaced. Answers the copy's path.
Result<std::string> copy_and_checkpoint(DbState& db, const std::string& live_path) {
  const auto staging_folder =
      std::filesystem::path(live_path).parent_path() / kRestoreStagingFolder;
  return with_backup_lock<std::string>(db, [&](sqlite3* live) -> Result<std::string> {
    constexpr int kAttempts = 100;
    std::string safety_path;
    Status copied = Error{"no free name for the safety copy"};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      safety_path = safety_copy_path(live_path, attempt);
      copied = make_safety_copy(live, staging_folder, safety_path);
      if (copied || errno != EEXIST) break;
    }
    if (!copied) {
      return Error{"Failed to create safety backup prior to restore: " + copied.error()};
    }
    int log_frames = 0;
    int checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(live, "main", SQLITE_CHECKPOINT_TRUNCATE, &log_frames,
                                             &checkpointed);
    if (rc != SQLITE_OK) {
      return Error{"Failed to checkpoint the live database before restore: " +
                   sqlite_message(live)};
    }
    return safety_path;
  });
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

  Result<std::string> safety_path = Error{""};
  {
    BackupStopwatch watch(timings, &BackupTimings::vacuum);
    safety_path = copy_and_checkpoint(*environment.db, live_path);
    if (!safety_path) return Error{safety_path.error()};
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
  keep_newest_safety_copies(live);
  return std::move(*safety_path);
}

}  // namespace

Result<std::string> restore_backup(const BackupEnvironment& environment,
                                   const std::string& source_path, const std::string& passphrase,
                                   BackupTimings* timings, const RestoreHooks& hooks) {
  auto allowed = backup_path_for_page(environment, "backup_restore", source_path);
  if (!allowed) return Error{allowed.error()};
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

void keep_newest_safety_copies(const std::filesystem::path& live) {
  const std::string prefix = live.filename().string() + kSafetyCopyInfix;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> copies;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(live.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.ends_with(".bak") && entry.is_regular_file(ec)) {
      copies.emplace_back(entry.last_write_time(ec), entry.path());
    }
  }
  if (copies.size() <= kSafetyCopiesKept) return;
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a > b; });
  for (std::size_t i = kSafetyCopiesKept; i < copies.size(); ++i) {
    std::filesystem::remove(copies[i].second, ec);
  }
}

void sweep_stale_restore_images(const std::filesystem::path& database_folder) {
  if (database_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(database_folder / kRestoreStagingFolder, ec);
}

}  // namespace orvelline
