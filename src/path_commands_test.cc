/*
 * Runs the path commands through a real `Dispatcher`, so argument reading, the command bodies and
 * the JSON answers are checked together. One table pairs arguments with exact answers; a second
 * lists calls that must fail. The base folders are fixed strings, which keeps the expected answers
 * independent of the machine's own folders.
 */
#include "path_commands.h"

#include <gtest/gtest.h>

namespace orvelline {
namespace {

using nlohmann::json;

TEST(PathCommandsTest, NamesTheBaseFoldersAndTakesPathsApart) {
  // Declared before the dispatcher so that it is destroyed after it: the registered commands refer
  // to it. No documents folder is given, yet the table expects "/home/shop/Documents", while the
  // download folder must come back exactly as given, accent included.
  const BaseFolders folders(BaseFolderInputs{"/home/shop", "/home/shop/.config/com.orvelline.pos",
                                             "/home/shop/.local/share/com.orvelline.pos",
                                             "/home/shop/.cache/com.orvelline.pos", std::nullopt,
                                             "/home/shop/Téléchargements", std::nullopt, "/tmp"});
  Dispatcher dispatcher;
  register_path_commands(dispatcher, folders);
  struct Case {
    // Holds the name without its "plugin:path|" prefix, which the loops add.
    const char* command;
    json args;
    json answer;
  };
  const Case cases[] = {
      {"resolve_directory", {{"directory", "Download"}}, "/home/shop/Téléchargements"},
      {"resolve_directory", {{"directory", "Document"}}, "/home/shop/Documents"},
      {"resolve_directory",
       {{"directory", "AppData"}, {"path", "backups/./a.ovbackup"}},
       "/home/shop/.local/share/com.orvelline.pos/backups/a.ovbackup"},
      {"resolve_directory",
       {{"directory", "AppLog"}},
       "/home/shop/.local/share/com.orvelline.pos/logs"},
      {"join",
       {{"paths", {"/home/shop/Downloads", "orvelline_1.2.0_amd64.deb"}}},
       "/home/shop/Downloads/orvelline_1.2.0_amd64.deb"},
      {"join",
       {{"paths", {"/home/shop/Downloads", "../Documents", "INV.pdf"}}},
       "/home/shop/Documents/INV.pdf"},
      {"join", {{"paths", {"a", "/abs"}}}, "/abs"},
      {"normalize", {{"path", "/home/shop/./a/../b"}}, "/home/shop/b"},
      {"dirname", {{"path", "/home/shop/orvelline.db"}}, "/home/shop"},
      {"dirname", {{"path", "/home/shop/"}}, "/home"},
      {"basename", {{"path", "/home/shop/INV-7.pdf"}}, "INV-7.pdf"},
      {"basename", {{"path", "/home/shop/INV-7.pdf"}, {"ext", ".pdf"}}, "INV-7"},
      {"extname", {{"path", "/home/shop/report.tar.gz"}}, ".gz"},
      {"extname", {{"path", "/home/shop/README"}}, ""},
      {"is_absolute", {{"path", "/home"}}, true},
      {"is_absolute", {{"path", "home"}}, false},
  };
  for (const auto& c : cases) {
    auto answer = dispatcher.dispatch(std::string("plugin:path|") + c.command, c.args);
    // An assertion rather than an expectation, because the next line reads the value, which a
    // failed result does not hold.
    ASSERT_TRUE(answer.ok()) << c.command << " " << c.args.dump() << ": " << answer.error();
    // Comparing parsed JSON ignores how the text is escaped and still tells the boolean true from
    // a string.
    EXPECT_EQ(json::parse(answer->json_text()), c.answer) << c.command << " " << c.args.dump();
  }
  // Covers a folder name that is refused, a number among the parts and a bare name without a
  // parent. Only the failure is checked, not its text.
  const std::pair<const char*, json> refused[] = {
      {"resolve_directory", {{"directory", "Root"}}},
      {"join", {{"paths", {"a", 3}}}},
      {"dirname", {{"path", "orvelline.db"}}},
  };
  for (const auto& [command, args] : refused) {
    EXPECT_FALSE(dispatcher.dispatch(std::string("plugin:path|") + command, args).ok()) << command;
  }
}

}  // namespace
}  // namespace orvelline
