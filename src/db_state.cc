#include "db_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "app_paths.h"
#include "crypto/private_file.h"

namespace orvelline {
namespace {

// The four PRAGMAs go as one batch, separated by a line break and nine blanks.
constexpr char kPragmaBatch[] =
    "PRAGMA journal_mode=WAL;\n         PRAGMA foreign_keys=ON;\n         "
    "PRAGMA synchronous=FULL;\n         PRAGMA busy_timeout=5000;";

}  // namespace

Result<SqliteConnection> open_database(const std::string& path) {
  sqlite3* raw = nullptr;
  // No URI file names: a path is a path, never a way to pick another VFS or open options.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  SqliteConnection connection(raw);
  if (rc != SQLITE_OK) {
    return Error{"Failed to open SQLite database at " + path + ": " + sqlite_message(raw)};
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  char* message = nullptr;
  if (sqlite3_exec(raw, kPragmaBatch, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : sqlite_message(raw);
    sqlite3_free(message);
    return Error{"Failed to configure SQLite pragmas: " + text};
  }
  return connection;
}

void make_database_files_private(const std::filesystem::path& database) {
  const std::string name = database.filename().string();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(database.parent_path(), ec)) {
    const std::string other = entry.path().filename().string();
    if (other.starts_with(name) && entry.is_regular_file(ec)) {
      ::chmod(entry.path().c_str(), S_IRUSR | S_IWUSR);
    }
  }
}

Result<SqliteConnection> init_database(const std::filesystem::path& data_dir) {
  if (auto made = ensure_private_folder(data_dir); !made) {
    return Error{"Failed to create app_data_dir at " + data_dir.string() + ": " + made.error()};
  }
  const std::filesystem::path database = data_dir / kDatabaseFileName;
  // SQLite creates its files with the process's default mode and gives the write-ahead log and
  // shared memory the database's own: an owner-only database keeps them owner-only too.
  const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) ::close(fd);
  make_database_files_private(database);
  return open_database(database.string());
}

DbState::DbState(SqliteConnection connection) : connection_(std::move(connection)) {
  if (connection_) guard_.install(connection_.get());
}

void DbState::rollback_if_open(sqlite3* db) {
  if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
    // The authorizer lets this through: it is not prepared as page text.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
}

std::optional<std::string> DbState::unusable_reason() const {
  if (poisoned_) return "Database lock poisoned: poisoned lock: another task failed inside";
  if (!connection_) return "Database is not open: " + closed_reason_;
  return std::nullopt;
}

void DbState::recover_after_failure() {
  rollback_if_open(connection_.get());
  if (connection_ && sqlite3_get_autocommit(connection_.get()) == 0) poisoned_ = true;
}

Status DbState::replace_file(const std::string& path,
                             const std::function<Status()>& swap_while_closed) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (auto refusal = unusable_reason(); refusal && connection_) return Error{*refusal};
  statements_.clear();
  connection_.reset();
  Status swapped = ok_status();
  try {
    swapped = swap_while_closed();
  } catch (const std::exception& e) {
    swapped = Error{e.what()};
  }
  auto reopened = open_database(path);
  if (!reopened) {
    closed_reason_ = reopened.error();
    return Error{reopened.error()};
  }
  connection_ = std::move(reopened.value());
  guard_.install(connection_.get());
  closed_reason_.clear();
  return swapped;
}

}  // namespace orvelline
