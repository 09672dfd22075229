/*
 * Exercises the scope on a real temporary home folder, since links and ".." can only be resolved
 * against an actual file system. The fixture builds the folders and files, derives the base
 * folders from them and combines these with the built-in capability, so the expected verdicts
 * depend on the patterns that capability holds. One test supplies its own patterns instead, and
 * the pattern cases at the end compare plain paths without touching any file.
 */
#include "fs_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "test_support.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;

// A home folder with the program's folders, the user's folders and the files the scope guards.
class FsScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // usb-stick lies outside the user's usual folders, so it starts out refused and can show what
    // picking changes. Folders such as Documents/new and the data folder's logs are left out on
    // purpose of this list's cases: paths below them test names that do not exist yet.
    for (const char* folder : {".config/com.orvelline.pos", ".cache/com.orvelline.pos/webview",
                               ".local/share/com.orvelline.pos/webview/localstorage",
                               ".local/share/com.orvelline.pos/backups", "Documents/bills",
                               "Downloads", "tmp", "usb-stick"}) {
      fs::create_directories(home() / folder);
    }
    for (const char* file : {".local/share/com.orvelline.pos/.field-key",
                             ".local/share/com.orvelline.pos/orvelline.db",
                             ".local/share/com.orvelline.pos/orvelline.db-wal",
                             "Documents/bills/INV-7.pdf", ".bashrc"}) {
      std::ofstream(home() / file) << "x";
    }
  }

  fs::path home() const { return dir_.path(); }
  fs::path data() const { return home() / ".local/share/com.orvelline.pos"; }

  // The values are matched by position and several have the same type, so two folders in the wrong
  // order would still compile and quietly shift what each variable means.
  BaseFolderInputs inputs() const {
    return {home(),
            home() / ".config/com.orvelline.pos",
            data(),
            home() / ".cache/com.orvelline.pos",
            home() / "Documents",
            home() / "Downloads",
            std::nullopt,
            home() / "tmp"};
  }

  // A scope holds a mutex and can be neither copied nor moved; returning it straight from the
  // constructor call builds it in the caller's variable. The temporary BaseFolders may go at once,
  // because the scope keeps only the expanded patterns.
  FsScope scope() const {
    auto capability = builtin_capability();
    EXPECT_TRUE(capability.ok());
    return FsScope(capability->fs, BaseFolders(inputs()));
  }

  // "" when allowed; else the reason in the refusal's brackets.
  static std::string verdict(const FsScope& scope, const fs::path& path) {
    auto checked = scope.check(path);
    if (checked.ok()) return "";
    const std::string& text = checked.error();
    // Takes the text after the last "(" and drops the closing ")". For "forbidden path: /a (why)"
    // the size is 24 and the bracket is at 19, so 3 characters from 20 give "why". Searching from
    // the end keeps brackets in the path itself from confusing it, as long as the reason has none.
    return text.substr(text.rfind('(') + 1, text.size() - text.rfind('(') - 2);
  }

  testing::TempDir dir_;
};

TEST_F(FsScopeTest, AllowsTheProgramsAndUsersFoldersAndDeniesTheKeyDatabaseAndWebViewData) {
  const FsScope checked = scope();
  const std::string outside = "outside the folders the page may use";
  const std::string denied = "denied to the page";
  // The data folder is allowed as a whole while single names in it are denied, so the cases come
  // in pairs such as backups against orvelline.db. The names beside the key and the database, such
  // as "-previous" and "-shm", check that the denials reach their companions as well. The relative
  // path is refused while it is being resolved, before a pattern is tried.
  const std::pair<fs::path, std::string> cases[] = {
      {home() / "Documents/bills/INV-7.pdf", ""},
      {home() / "Documents/new/unwritten.pdf", ""},
      {home() / "Downloads/orvelline_1.2.0_amd64.deb", ""},
      {home() / "tmp/export.csv", ""},
      {data(), ""},
      {data() / "backups/2026-01-01.ovbackup", ""},
      {data() / "logs", ""},
      {home() / ".config/com.orvelline.pos", ""},
      {home() / ".config/com.orvelline.pos/settings.json", ""},
      {data() / ".field-key", denied},
      {data() / ".field-key-previous", denied},
      {data() / ".field-key.tmp-Xy12Ab", denied},
      {data() / "orvelline.db", denied},
      {data() / "orvelline.db-wal", denied},
      {data() / "orvelline.db-shm", denied},
      {data() / "orvelline.db.pre-restore-1760000000.bak", denied},
      {data() / "webview", denied},
      {data() / "webview/localstorage/orvelline_app_0.localstorage", denied},
      {home() / ".cache/com.orvelline.pos/webview/cache.db", denied},
      {home() / "Downloads/../.local/share/com.orvelline.pos/.field-key", denied},
      {home() / "Documents/./bills/../../.local/share/com.orvelline.pos/orvelline.db", denied},
      {home() / ".bashrc", outside},
      {home(), outside},
      {home() / ".local/share", outside},
      {home() / "Desktop2/x", outside},
      {"/etc/passwd", outside},
      {"Documents/bills/INV-7.pdf", "not an absolute path"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(verdict(checked, path), expected) << path;
}

// Each link sits in an allowed folder, so matching the name as given would let all of them
// through; the verdict has to follow the target.
TEST_F(FsScopeTest, ResolvesSymbolicLinksBeforeMatching) {
  fs::create_symlink(data() / ".field-key", home() / "Downloads/key.txt");
  fs::create_symlink(data(), home() / "Documents/data-folder");
  fs::create_symlink("/etc/hostname", home() / "Downloads/hostname");
  fs::create_symlink(home() / "Documents/bills/INV-7.pdf", home() / "Downloads/bill.pdf");
  fs::create_symlink(home() / ".bashrc", home() / "Downloads/profile");
  const FsScope checked = scope();

  EXPECT_EQ(verdict(checked, home() / "Downloads/key.txt"), "denied to the page");
  EXPECT_EQ(verdict(checked, home() / "Documents/data-folder/orvelline.db"), "denied to the page");
  // A name that only exists after a ".." out of a missing folder is resolved as well.
  EXPECT_EQ(verdict(checked, home() / "Downloads/missing/../key.txt"), "denied to the page");
  EXPECT_EQ(verdict(checked, home() / "Downloads/hostname"),
            "outside the folders the page may use");
  EXPECT_EQ(verdict(checked, home() / "Downloads/profile"), "outside the folders the page may use");
  // A link to another allowed file is accepted, and the answer is the target rather than the link.
  // The caller should go on with that path, since it is the one that was matched.
  auto followed = checked.check(home() / "Downloads/bill.pdf");
  ASSERT_TRUE(followed.ok()) << followed.error();
  // The expected path is made canonical too, because the temporary folder may itself be reached
  // through a link.
  EXPECT_EQ(*followed, fs::canonical(home() / "Documents/bills/INV-7.pdf"));
}

TEST_F(FsScopeTest, APickedFileIsUsableForTheRunButADenialStillWins) {
  FsScope checked = scope();
  const fs::path stick_pdf = home() / "usb-stick/INV-7.pdf";
  EXPECT_EQ(verdict(checked, stick_pdf), "outside the folders the page may use");

  // Granted as a file first, so that the refusal of other.pdf shows that a picked file does not
  // open the folder around it.
  checked.grant_picked(stick_pdf, false);
  // The grant itself is accepted without complaint; the denial takes effect in check(), which
  // looks at the denied patterns first.
  checked.grant_picked(data() / ".field-key", false);

  EXPECT_EQ(verdict(checked, stick_pdf), "");
  EXPECT_EQ(verdict(checked, home() / "usb-stick/other.pdf"),
            "outside the folders the page may use");
  EXPECT_EQ(verdict(checked, data() / ".field-key"), "denied to the page");

  // A picked folder grants what lies below it, not its neighbours.
  checked.grant_picked(home() / "usb-stick", true);
  // Neither exports nor report.csv exists: a picked folder also covers files that are still to be
  // written.
  EXPECT_EQ(verdict(checked, home() / "usb-stick/exports/report.csv"), "");
  EXPECT_EQ(verdict(checked, home() / "usb-stick-2/report.csv"),
            "outside the folders the page may use");
  EXPECT_EQ(verdict(checked, home() / ".bashrc"), "outside the folders the page may use");
}

TEST_F(FsScopeTest, AUserFolderThatIsTheHomeItselfFallsBackToItsUsualName) {
  BaseFolderInputs disabled = inputs();
  // If the home were accepted as Downloads, a pattern for everything in Downloads would open the
  // whole home, .bashrc included. The relative Documents path is replaced by the usual name in the
  // same way.
  disabled.downloads = home();
  disabled.documents = fs::path("relative/Documents");
  const BaseFolders folders(disabled);
  EXPECT_EQ(folders.downloads(), fs::canonical(home()) / "Downloads");
  EXPECT_EQ(*folders.variable("DOCUMENT"), fs::canonical(home()) / "Documents");
  EXPECT_EQ(*folders.variable("DESKTOP"), fs::canonical(home()) / "Desktop");
  EXPECT_EQ(*folders.variable("APPLOG"), fs::canonical(data()) / "logs");

  auto capability = builtin_capability();
  ASSERT_TRUE(capability.ok());
  const FsScope checked(capability->fs, folders);
  // Checks the consequence in the scope itself and not just in the folder names.
  EXPECT_FALSE(checked.check(home() / ".bashrc").ok());
}

TEST_F(FsScopeTest, AFolderNameWithWildcardsIsMatchedLiterally) {
  // Read as a wildcard, "sh*p" would match "shop" as well, so both folders exist and only the
  // first may be allowed.
  const fs::path starry = home() / "sh*p";
  fs::create_directories(starry / "Downloads");
  fs::create_directories(home() / "shop/Downloads");
  BaseFolderInputs odd = inputs();
  odd.downloads = starry / "Downloads";
  // The first list holds the allowed patterns and the second, empty here, the denied ones.
  const FsScope checked(PathScopePatterns{{"$DOWNLOAD/**"}, {}}, BaseFolders(odd));
  EXPECT_TRUE(checked.check(starry / "Downloads/a.csv").ok());
  EXPECT_FALSE(checked.check(home() / "shop/Downloads/a.csv").ok());
}

TEST(PathPatternTest, MatchesWholeComponentsWithStarsAndQuestionMarks) {
  const BaseFolders folders(BaseFolderInputs{"/home/shop", "/home/shop/.config/p",
                                             "/home/shop/.local/share/p", "/home/shop/.cache/p",
                                             std::nullopt, std::nullopt, std::nullopt, "/tmp"});
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"$APPDATA/**", "/home/shop/.local/share/p", true},
      {"$APPDATA/**", "/home/shop/.local/share/p/a/b/c", true},
      {"$APPDATA/**", "/home/shop/.local/share/pp/a", false},
      {"$APPDATA", "/home/shop/.local/share/p/a", false},
      {"$APPDATA/*.db", "/home/shop/.local/share/p/orvelline.db", true},
      {"$APPDATA/*.db", "/home/shop/.local/share/p/sub/orvelline.db", false},
      {"$APPDATA/orvelline.db*", "/home/shop/.local/share/p/orvelline.db-journal", true},
      {"$APPDATA/orvelline.db?", "/home/shop/.local/share/p/orvelline.db", false},
      {"$APPDATA/**/cache", "/home/shop/.local/share/p/x/y/cache", true},
      {"$TEMP/**", "/tmp/x", true},
      {"/etc/**", "/etc/passwd", true},
  };
  for (const auto& c : cases) {
    const auto pattern = PathPattern::expand(c.pattern, folders);
    ASSERT_TRUE(pattern.has_value()) << c.pattern;
    EXPECT_EQ(pattern->matches(c.path), c.matches) << c.pattern << " " << c.path;
  }
  // An unknown variable and a relative pattern give no pattern at all, so a scope built from them
  // leaves them out.
  EXPECT_FALSE(PathPattern::expand("$NOWHERE/**", folders).has_value());
  EXPECT_FALSE(PathPattern::expand("relative/**", folders).has_value());
}

}  // namespace
}  // namespace orvelline
