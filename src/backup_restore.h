// Restoring an encrypted backup over the live database without ever writing into the live file:
// the checked image is staged beside it, synced, and renamed over it while the connection is
// closed. Any failure before the rename leaves the old database as it was and opens it again.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "backup_operations.h"

namespace orvelline {

// The private folder beside the live database that holds a staged image during one restore.
inline constexpr char kRestoreStagingFolder[] = ".restore-staging";

// Safety copies are "<live>.pre-restore-<seconds>[-n].bak"; only the newest five stay.
inline constexpr char kSafetyCopyInfix[] = ".pre-restore-";
inline constexpr std::size_t kSafetyCopiesKept = 5;

// Removes all but the newest `kSafetyCopiesKept` safety copies beside the live database.
void keep_newest_safety_copies(const std::filesystem::path& live);

// A seam for fault tests: runs inside the swap, with the old database closed, just before the
// staged image is renamed over it. An error stops the swap there.
struct RestoreHooks {
  std::function<Status(const std::filesystem::path& staged_image)> before_rename;
};

// Restores the backup and answers the path of the safety copy made just before
// ("<live path>.pre-restore-<seconds>.bak"). Field keys carried in the backup become the current
// key; the key in use until now is kept as an earlier key, so the safety copy's fields still open.
Result<std::string> restore_backup(const BackupEnvironment& environment,
                                   const std::string& source_path, const std::string& passphrase,
                                   BackupTimings* timings = nullptr,
                                   const RestoreHooks& hooks = {});

// Removes staged images that an interrupted restore left beside the database.
void sweep_stale_restore_images(const std::filesystem::path& database_folder);

}  // namespace orvelline
