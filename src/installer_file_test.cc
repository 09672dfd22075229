/*
 * Runs the package name filter, the copying of a package into a private folder and the clearing of
 * that folder against real files in a temporary directory. The main test fills a Downloads folder
 * with one good package and several that must be refused, then compares permissions, contents and
 * exact error texts. Its steps build on one another: the package must hold its three original
 * bytes again, and the private folder must be empty, before the refusals are checked. The last
 * test puts a link where the private folder belongs.
 */
#include "installer_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "test_support.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

// SHA-256 of the three bytes "deb".
constexpr char kDebDigest[] = "9cfa1468c93fc18652e34a000f0c6614b0fa18f6f4887477ad9b0d36ca6a7eaa";

TEST(InstallerFileTest, AcceptsOnlyThisProgramsPackageName) {
  // The whole name has to match, so a trailing ".sh", or a slash or space inside the version,
  // refuses it. A Debian revision ("1.2.0-1") and a tilde ("1.3.0~rc1") are part of a valid
  // version.
  const std::pair<const char*, bool> cases[] = {
      {"orvelline_1.2.0_amd64.deb", true},     {"orvelline_1.2.0-1_amd64.deb", true},
      {"orvelline_1.3.0~rc1_amd64.deb", true}, {"orvelline_1.2.0_arm64.deb", false},
      {"orvelline__amd64.deb", false},         {"orvelline_v1.2.0_amd64.deb", false},
      {"orvelline_1.2.0_amd64.deb.sh", false}, {"orvelline_1.2/../0_amd64.deb", false},
      {"orvelline_1.2.0 _amd64.deb", false},   {"Orvelline-POS-Setup-1.2.0.exe", false},
      {"other_1.2.0_amd64.deb", false},        {"", false},
  };
  for (const auto& [name, accepted] : cases)
    EXPECT_EQ(is_installer_file_name(name), accepted) << name;
}

std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Uses lstat, so a link reports its own mode and not its target's. A failed call gives 0, which
// matches none of the modes expected below.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
}

// Counts direct entries without descending, so one copy in its own folder counts as 1. A folder
// that cannot be opened, or does not exist, counts as 0.
std::size_t entries_in(const fs::path& folder) {
  std::error_code ec;
  std::size_t count = 0;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) {
    ++count;
  }
  return count;
}

TEST(InstallerFileTest, HandsOverOnlyARegularFileInDownloadsWithTheVerifiedDigest) {
  testing::TempDir dir;
  const fs::path downloads = dir.path() / "Downloads";
  const fs::path private_folder = installer_copies_folder(dir.path() / "data");
  fs::create_directories(downloads / "sub");
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // next step. Opening it truncates, which lets the same helper restore a changed package.
  const auto make = [](const fs::path& path) { std::ofstream(path) << "deb"; };
  const fs::path good = downloads / "orvelline_1.2.0_amd64.deb";
  make(good);
  make(downloads / "sub/orvelline_1.2.0_amd64.deb");
  make(dir.path() / "orvelline_1.2.0_amd64.deb");
  make(downloads / "installer.deb");
  // The folder, the link and the pipe all bear acceptable package names, so the name check lets
  // them through and their file type has to refuse them.
  fs::create_directories(downloads / "orvelline_1.3.0_amd64.deb");
  fs::create_symlink(good, downloads / "orvelline_1.2.1_amd64.deb");
  // No one opens the write end, so a plain blocking open for reading would hang the test here
  // instead of failing it.
  ASSERT_EQ(::mkfifo((downloads / "orvelline_1.2.2_amd64.deb").c_str(), 0600), 0);

  {
    auto accepted = copy_installer(good, downloads, private_folder, kDebDigest);
    ASSERT_TRUE(accepted.ok()) << accepted.error();
    // The copy lies in a folder of its own inside the private folder, under the package's name,
    // readable by the owner alone.
    EXPECT_EQ(accepted->path().filename(), "orvelline_1.2.0_amd64.deb");
    // Two steps up from the file: the copy's own folder, then the private folder.
    EXPECT_EQ(accepted->path().parent_path().parent_path(), private_folder);
    EXPECT_EQ(mode_of(private_folder), 0700u);
    EXPECT_EQ(mode_of(accepted->path().parent_path()), 0700u);
    EXPECT_EQ(mode_of(accepted->path()), 0600u);
    EXPECT_EQ(read_all(accepted->path()), "deb");
    // The package changed after the copy was made: the copy, and its digest, are as read.
    std::ofstream(good, std::ios::app) << "tampered";
    // The source now holds "debtampered", 11 bytes, while the copy still has its first three.
    EXPECT_EQ(read_all(accepted->path()), "deb");
    // Hashes through the descriptor that the result holds, not by opening the path again.
    EXPECT_EQ(*sha256_hex(accepted->descriptor()), kDebDigest);
    // Truncates the source back to "deb"; the later calls on it need its digest to match again.
    make(good);
  }
  // Not handed over: removed with its folder.
  EXPECT_EQ(entries_in(private_folder), 0u);

  // Digits stay as they are and a to f become A to F, so acceptance shows that the digest's case
  // does not matter.
  std::string upper(kDebDigest);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  {
    auto kept = copy_installer(good, downloads, private_folder, upper);
    ASSERT_TRUE(kept.ok()) << kept.error();
    // Without this call the copy would go when the scope ends, as it did above; the count of 1
    // afterwards depends on it.
    kept->keep();
  }
  EXPECT_EQ(entries_in(private_folder), 1u);
  clear_installer_copies(private_folder);
  EXPECT_EQ(entries_in(private_folder), 0u);

  // Well formed at 64 hexadecimal digits, so it passes the format check and fails at the
  // comparison.
  const std::string other_digest(64, 'a');
  // Errors raised once the folder has been resolved name the canonical path, while the earlier
  // ones repeat the path as given. The two differ when the temporary directory is itself reached
  // through a link.
  const std::string d = fs::canonical(downloads).string();
  struct Case {
    fs::path path;
    std::string digest;
    std::string error;
  };
  // The full texts show which check refused each package. The relative path has a good name and
  // digest, yet must be reported as not absolute, so that check comes first.
  const Case cases[] = {
      {"orvelline_1.2.0_amd64.deb", kDebDigest,
       "orvelline_1.2.0_amd64.deb is not an absolute path"},
      {downloads / "sub/orvelline_1.2.0_amd64.deb", kDebDigest,
       (downloads / "sub/orvelline_1.2.0_amd64.deb").string() +
           " is not directly in the Downloads folder " + downloads.string()},
      {dir.path() / "orvelline_1.2.0_amd64.deb", kDebDigest,
       (dir.path() / "orvelline_1.2.0_amd64.deb").string() +
           " is not directly in the Downloads folder " + downloads.string()},
      {downloads / "installer.deb", kDebDigest,
       "installer.deb is not an installer of this program (orvelline_<version>_amd64.deb)"},
      {downloads / "orvelline_9.9.9_amd64.deb", kDebDigest,
       d + "/orvelline_9.9.9_amd64.deb: No such file or directory"},
      {downloads / "orvelline_1.3.0_amd64.deb", kDebDigest,
       d + "/orvelline_1.3.0_amd64.deb is not a regular file"},
      // A link is not followed, even to the real package.
      {downloads / "orvelline_1.2.1_amd64.deb", kDebDigest,
       d + "/orvelline_1.2.1_amd64.deb is not a regular file"},
      // A pipe is refused at once, not read for ever.
      {downloads / "orvelline_1.2.2_amd64.deb", kDebDigest,
       d + "/orvelline_1.2.2_amd64.deb is not a regular file"},
      {good, "abc", "the expected SHA-256 digest must be 64 hexadecimal digits"},
      {good, other_digest,
       "the SHA-256 digest of " + d + "/orvelline_1.2.0_amd64.deb is " + kDebDigest +
           ", not the verified " + other_digest},
  };
  for (const auto& c : cases) {
    auto refused = copy_installer(c.path, downloads, private_folder, c.digest);
    ASSERT_FALSE(refused.ok()) << c.path;
    EXPECT_EQ(refused.error(), c.error);
  }
  // A refused package leaves no copy behind.
  EXPECT_EQ(entries_in(private_folder), 0u);
}

// A private folder that is not the program's own (a link put in its place, open to others) holds
// no package.
TEST(InstallerFileTest, CopiesOnlyIntoAFolderOfTheProgramsOwn) {
  testing::TempDir dir;
  const fs::path downloads = dir.path() / "Downloads";
  fs::create_directories(downloads);
  const fs::path package = downloads / "orvelline_1.2.0_amd64.deb";
  std::ofstream(package) << "deb";
  fs::create_directories(dir.path() / "elsewhere");
  const fs::path linked = dir.path() / "linked-installer";
  // The link leads to a real, writable folder, so a copy that followed it would succeed.
  fs::create_directory_symlink(dir.path() / "elsewhere", linked);
  auto refused = copy_installer(package, downloads, linked, kDebDigest);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "the private folder " + linked.string() +
                                 " cannot hold the package: it is not a folder of this "
                                 "program's own");
  // Looks in the link's target, where a copy made through the link would have landed.
  EXPECT_EQ(entries_in(dir.path() / "elsewhere"), 0u);
}

}  // namespace
}  // namespace orvelline
