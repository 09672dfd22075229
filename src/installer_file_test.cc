#include "installer_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

// SHA-256 of the three bytes "deb".
constexpr char kDebDigest[] = "9cfa1468c93fc18652e34a000f0c6614b0fa18f6f4887477ad9b0d36ca6a7eaa";

TEST(InstallerFileTest, AcceptsOnlyThisProgramsPackageName) {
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

TEST(InstallerFileTest, HandsOverOnlyARegularFileInDownloadsWithTheVerifiedDigest) {
  testing::TempDir dir;
  const fs::path downloads = dir.path() / "Downloads";
  fs::create_directories(downloads / "sub");
  const auto make = [](const fs::path& path) { std::ofstream(path) << "deb"; };
  const fs::path good = downloads / "orvelline_1.2.0_amd64.deb";
  make(good);
  make(downloads / "sub/orvelline_1.2.0_amd64.deb");
  make(dir.path() / "orvelline_1.2.0_amd64.deb");
  make(downloads / "installer.deb");
  fs::create_directories(downloads / "orvelline_1.3.0_amd64.deb");
  fs::create_symlink(good, downloads / "orvelline_1.2.1_amd64.deb");
  ASSERT_EQ(*sha256_file_hex(good), kDebDigest);

  auto accepted = verify_installer(good, downloads, kDebDigest);
  ASSERT_TRUE(accepted.ok()) << accepted.error();
  EXPECT_EQ(*accepted, fs::canonical(good));
  std::string upper(kDebDigest);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(verify_installer(good, downloads, upper).ok());

  const std::string other_digest(64, 'a');
  const std::string d = fs::canonical(downloads).string();
  struct Case {
    fs::path path;
    std::string digest;
    std::string error;
  };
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
      {downloads / "orvelline_1.2.1_amd64.deb", kDebDigest,
       d + "/orvelline_1.2.1_amd64.deb is not a regular file"},
      {good, "abc", "the expected SHA-256 digest must be 64 hexadecimal digits"},
      {good, other_digest,
       "the SHA-256 digest of " + d + "/orvelline_1.2.0_amd64.deb is " + kDebDigest +
           ", not the verified " + other_digest},
  };
  for (const auto& c : cases) {
    auto refused = verify_installer(c.path, downloads, c.digest);
    ASSERT_FALSE(refused.ok()) << c.path;
    EXPECT_EQ(refused.error(), c.error);
  }
}

}  // namespace
}  // namespace orvelline
