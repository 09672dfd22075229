/*
 * Runs the commands through a real Dispatcher on a temporary home folder, under the scope of the
 * built-in capability. SetUp lays out the folders and files, then builds the base folders, the
 * scope and the commands in that order, as each needs the one before. The tests send JSON
 * arguments through ok, which expects an answer, or refusal, which expects an error and returns
 * its text. Error texts are mostly compared in full, so rewording one in the commands breaks a
 * test here.
 */
#include "fs_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base64.h"
#include "test_support.h"

namespace orvelline {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Members are destroyed in reverse order, so the dispatcher and its handlers go before the open
// files, scope and folders they point to. Keep dispatcher_ declared after those.
class FsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder :
         {".local/share/com.orvelline.pos/webview", ".local/share/com.orvelline.pos/backups",
          "Documents", "Downloads"}) {
      fs::create_directories(home() / folder);
    }
    // The protected files really exist, so a refusal in the tests below cannot be mistaken for a
    // missing file.
    std::ofstream(data() / ".field-key") << "c2VjcmV0LWtleS1zZWNyZXQta2V5LXNlY3JldC1rZXk=";
    std::ofstream(data() / "orvelline.db") << "SQLite format 3";
    std::ofstream(home() / ".bashrc") << "alias ls=ls";
    folders_ = std::make_unique<BaseFolders>(BaseFolderInputs{
        home(), home() / ".config/com.orvelline.pos", data(), home() / ".cache/com.orvelline.pos",
        home() / "Documents", home() / "Downloads", std::nullopt, home() / "tmp"});
    auto capability = builtin_capability();
    // A fatal check, because the next line reads the capability's value.
    ASSERT_TRUE(capability.ok());
    scope_ = std::make_unique<FsScope>(capability->fs, *folders_);
    register_fs_commands(dispatcher_, {scope_.get(), folders_.get(), &open_files_});
  }

  // Links in the temporary path are resolved here, so that expected error texts can be compared to
  // the letter. canonical throws for a missing path, so the folder must already exist.
  fs::path home() const { return fs::canonical(dir_.path()); }
  fs::path data() const { return dir_.path() / ".local/share/com.orvelline.pos"; }

  // Puts "plugin:fs|" before the name, which is why the tests dispatch "plugin:resources|close"
  // themselves.
  Result<CommandValue> run(const std::string& command, const json& args) {
    return testing::answer_value(dispatcher_.dispatch("plugin:fs|" + command, args));
  }
  // Writes the answer out and parses it again, so the tests compare plain JSON. A failed command
  // is recorded and gives null, and the test goes on.
  json ok(const std::string& command, const json& args) {
    auto answer = run(command, args);
    EXPECT_TRUE(answer.ok()) << command << " " << args.dump() << ": " << answer.error();
    return answer.ok() ? json::parse(answer->dump()) : json();
  }
  std::string refusal(const std::string& command, const json& args) {
    auto answer = run(command, args);
    EXPECT_FALSE(answer.ok()) << command << " " << args.dump();
    return answer.ok() ? "" : answer.error();
  }

  testing::TempDir dir_;
  std::unique_ptr<BaseFolders> folders_;
  std::unique_ptr<FsScope> scope_;
  OpenFiles open_files_;
  Dispatcher dispatcher_;
};

TEST_F(FsCommandsTest, WritesAndReadsBackFilesInTheAllowedFolders) {
  const std::string pdf = (home() / "Documents/INV-7.pdf").string();
  // The length has to be given: 9 bytes of header and 3 more make 12, while a plain C string would
  // end at the zero byte, after 10.
  const std::string bytes("%PDF-1.4\n\xff\x00\x01", 12);
  EXPECT_EQ(ok("write_file", {{"path", pdf}, {"data", base64_encode(bytes)}}), nullptr);
  EXPECT_EQ(ok("read_file", {{"path", pdf}}), base64_encode(bytes));
  EXPECT_EQ(ok("exists", {{"path", pdf}}), true);
  EXPECT_EQ(ok("exists", {{"path", (home() / "Documents/none.pdf").string()}}), false);

  // Relative to a base directory; appending adds to the end.
  const json csv = {{"path", "export.csv"}, {"options", {{"baseDir", "Download"}}}};
  ok("write_file", {{"path", "export.csv"},
                    {"data", base64_encode("a,b\r\n")},
                    {"options", {{"baseDir", "Download"}}}});
  ok("write_file", {{"path", "export.csv"},
                    {"data", base64_encode("1,2\r\n")},
                    {"options", {{"baseDir", "Download"}, {"append", true}}}});
  EXPECT_EQ(ok("read_text_file", csv), "a,b\r\n1,2\r\n");
  // Without append the default truncation applies, so the 10 bytes written so far give way to one.
  ok("write_file", {{"path", "export.csv"},
                    {"data", base64_encode("x")},
                    {"options", {{"baseDir", "Download"}}}});
  EXPECT_EQ(ok("read_text_file", csv), "x");

  const fs::path nested = home() / "Documents/exports/2026/03";
  // The folders above 03 do not exist yet, and a plain mkdir makes one level only.
  EXPECT_NE(refusal("mkdir", {{"path", nested.string()}}).find("Failed to create folder"),
            std::string::npos);
  EXPECT_EQ(ok("mkdir", {{"path", nested.string()}, {"options", {{"recursive", true}}}}), nullptr);
  EXPECT_TRUE(fs::is_directory(nested));
  // The folder exists by now, which without recursive is an error.
  EXPECT_EQ(refusal("mkdir", {{"path", nested.string()}}),
            "Failed to create folder " + nested.string() + ": File exists");
}

TEST_F(FsCommandsTest, WritesAFileInPiecesThroughAHandle) {
  const std::string path = (home() / "Downloads/orvelline_1.2.0_amd64.deb").string();
  // A handle neither creates nor truncates by default, so this call asks for both.
  const json id =
      ok("open",
         {{"path", path}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}});
  ASSERT_TRUE(id.is_number_unsigned());
  // The answer counts decoded bytes: 8 here, although the Base64 text has 12 characters.
  EXPECT_EQ(ok("write", {{"rid", id}, {"data", base64_encode("!<arch>\n")}}), 8);
  EXPECT_EQ(ok("write", {{"rid", id}, {"data", base64_encode("debian-binary")}}), 13);
  ASSERT_TRUE(dispatcher_.dispatch("plugin:resources|close", {{"rid", id}}).ok());
  std::ifstream written(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "!<arch>\ndebian-binary");

  // Once closed, the id is gone for good: a write and a second close both fail by name of the
  // resource, with no system call made.
  const std::string gone = "Failed to write resource " + id.dump() + ": no such open file";
  EXPECT_EQ(refusal("write", {{"rid", id}, {"data", ""}}), gone);
  auto closed_twice = dispatcher_.dispatch("plugin:resources|close", {{"rid", id}});
  ASSERT_FALSE(closed_twice.ok());
  EXPECT_EQ(closed_twice.error(), "Failed to close resource " + id.dump() + ": no such open file");
}

TEST_F(FsCommandsTest, RefusesTheKeyTheDatabaseTheWebViewDataAndEverythingOutside) {
  ::mkfifo((home() / "Downloads/pipe").c_str(), 0600);
  // The link sits in an allowed folder but leads to the key. Its case below expects a denial, so
  // the scope has to judge the target, while the error still names the link's path.
  fs::create_symlink(data() / ".field-key", home() / "Downloads/key.txt");
  // In UTF-8 the byte \xe9 starts a three-byte character, and nothing follows it, so the file is
  // not valid text.
  std::ofstream(home() / "Downloads/latin1.txt") << "Caf\xe9";
  const std::string key = (home() / ".local/share/com.orvelline.pos/.field-key").string();
  const std::string db = (home() / ".local/share/com.orvelline.pos/orvelline.db").string();
  const std::string webview = (home() / ".local/share/com.orvelline.pos/webview").string();
  const std::string downloads = (home() / "Downloads").string();
  // The scope has two kinds of refusal, and the cases tell them apart: a path denied explicitly,
  // and one that lies in no allowed folder.
  const auto denied = [](const std::string& path) {
    return "forbidden path: " + path + " (denied to the page)";
  };
  const auto outside = [](const std::string& path) {
    return "forbidden path: " + path + " (outside the folders the page may use)";
  };
  const std::string some = base64_encode("x");
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // The two pipe cases fail at different points. Opening for reading succeeds at once because of
  // O_NONBLOCK, and the type check then refuses it. Opening for writing fails in open itself, as
  // the pipe has no reader, so the system's own text appears.
  const Case cases[] = {
      {"read_file", {{"path", key}}, denied(key)},
      {"read_text_file", {{"path", key}}, denied(key)},
      {"exists", {{"path", key}}, denied(key)},
      {"read_file", {{"path", db}}, denied(db)},
      {"write_file", {{"path", db}, {"data", some}}, denied(db)},
      {"read_file", {{"path", downloads + "/key.txt"}}, denied(downloads + "/key.txt")},
      {"write_file",
       {{"path", webview + "/localstorage.db"}, {"data", some}},
       denied(webview + "/localstorage.db")},
      {"mkdir", {{"path", webview + "/IndexedDB"}}, denied(webview + "/IndexedDB")},
      {"read_dir", {{"path", webview}}, denied(webview)},
      {"read_file", {{"path", ".field-key"}, {"options", {{"baseDir", "AppData"}}}}, denied(key)},
      {"read_file",
       {{"path", (home() / ".bashrc").string()}},
       outside((home() / ".bashrc").string())},
      {"write_file",
       {{"path", (home() / ".bashrc").string()}, {"data", some}},
       outside((home() / ".bashrc").string())},
      {"read_file", {{"path", "/etc/passwd"}}, outside("/etc/passwd")},
      {"read_file",
       {{"path", "Documents/INV-7.pdf"}},
       "forbidden path: Documents/INV-7.pdf (not an absolute path)"},
      {"read_file",
       {{"path", "/etc/passwd"}, {"options", {{"baseDir", "Download"}}}},
       "forbidden path: /etc/passwd (absolute, with a base directory)"},
      {"read_file",
       {{"path", "x"}, {"options", {{"baseDir", "Root"}}}},
       "unknown base directory Root (expected one of AppConfig, AppData, AppLocalData, AppCache, "
       "AppLog, "
       "Document, Download, Desktop, Temp, Home)"},
      {"read_file",
       {{"path", downloads + "/pipe"}},
       "Failed to read " + downloads + "/pipe: not a regular file"},
      {"write_file",
       {{"path", downloads + "/pipe"}, {"data", some}},
       "Failed to write " + downloads + "/pipe: No such device or address"},
      {"read_text_file",
       {{"path", downloads + "/latin1.txt"}},
       "Failed to read text file " + downloads + "/latin1.txt: the file is not UTF-8 text"},
      {"write_file",
       {{"path", downloads + "/a.txt"}, {"data", "not base64!"}},
       "invalid args `data` for command `plugin:fs|write_file`: not Base64 text"},
      {"write_file",
       {{"path", downloads + "/a.txt"}},
       "invalid args `data` for command `plugin:fs|write_file`: command plugin:fs|write_file "
       "missing required key data"},
      {"open",
       {{"path", downloads + "/a.txt"}, {"options", {{"read", true}}}},
       "Failed to open " + downloads + "/a.txt: only writing through a handle is allowed"},
  };
  // A failing case does not stop the loop, and the message shows which command and arguments it
  // was.
  for (const auto& c : cases)
    EXPECT_EQ(refusal(c.command, c.args), c.error) << c.command << " " << c.args.dump();
  // Nothing was written through any of them.
  std::ifstream db_file(db);
  // Had write_file opened the database before the check, its default truncation would have emptied
  // it even if no byte followed.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(db_file), {}), "SQLite format 3");
  EXPECT_FALSE(fs::exists(webview + "/localstorage.db"));
}

TEST_F(FsCommandsTest, ListsAFolderWithoutTheEntriesThePageMayNotUse) {
  std::ofstream(data() / "shop-logo.png") << "png";
  // The folder also holds the key, the database and webview. Their absence from the names shows
  // the filter at work, and the exact vector fixes the sort order as well.
  const json listed = ok("read_dir", {{"path", data().string()}});
  std::vector<std::string> names;
  for (const auto& entry : listed) names.push_back(entry["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"backups", "shop-logo.png"}));
  // Sorting puts backups first, so index 0 is dependable.
  EXPECT_EQ(
      listed[0],
      (json{{"name", "backups"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}}));
}

}  // namespace
}  // namespace orvelline
