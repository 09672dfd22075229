#include "data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace orvelline {
namespace {

namespace fs = std::filesystem;

bool taken(const fs::path& folder) {
  auto lock = DataFolderLock::take(folder);
  EXPECT_TRUE(lock.ok()) << lock.error();
  return lock.ok() && lock->has_value();
}

// The lock holds for the folder however it is reached, and only while its holder keeps it.
TEST(DataFolderLockTest, OneHolderPerFolderByAnyPath) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "com.orvelline.pos";
  fs::create_directories(folder);
  const fs::path linked = dir.path() / "linked";
  fs::create_directory_symlink(folder, linked);
  {
    auto first = DataFolderLock::take(folder);
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(first->has_value());
    EXPECT_FALSE(taken(folder));
    EXPECT_FALSE(taken(linked));
    EXPECT_FALSE(taken(folder / "." / ".." / "com.orvelline.pos"));
    // A program the holder starts does not inherit the lock: the next run can start while the
    // package installer still runs.
    pid_t child = 0;
    char sleep_path[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleep_path, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, sleep_path, nullptr, nullptr, argv, environ), 0);
    first->reset();
    EXPECT_TRUE(taken(linked));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  EXPECT_TRUE(taken(folder));
  EXPECT_TRUE(fs::is_regular_file(folder / kDataFolderLockName));
}

TEST(DataFolderLockTest, AFolderThatCannotHoldTheLockFileIsAnError) {
  testing::TempDir dir;
  auto missing = DataFolderLock::take(dir.path() / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Failed to open " + (dir.path() / "missing/orvelline.lock").string() +
                                 ": No such file or directory");
  // A link planted where the lock file goes is not followed.
  const fs::path folder = dir.path() / "data";
  fs::create_directories(folder);
  fs::create_symlink(dir.path() / "elsewhere", folder / kDataFolderLockName);
  auto planted = DataFolderLock::take(folder);
  ASSERT_FALSE(planted.ok());
  EXPECT_NE(planted.error().find("Too many levels of symbolic links"), std::string::npos)
      << planted.error();
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
}

}  // namespace
}  // namespace orvelline
