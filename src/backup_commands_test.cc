/*
 * Drives the backup commands through a real Dispatcher over a real SQLite database and compares
 * the answers, the exact error texts and the bytes left on disk. Shop bundles one installation:
 * data folder, open database, key cache and registered commands. The fixture seeds one Shop and
 * gives it a second folder for backup files. Most failure tests follow one pattern: snapshot the
 * live files, provoke the error, then check that the text matches and the snapshot still holds.
 * Faults come from a file size limit, a competing reader or a hook called during the restore.
 */
#include "backup_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>

#include "app_paths.h"
#include "backup_image.h"
#include "backup_restore.h"
#include "base_folders.h"
#include "bridge_protocol.h"
#include "capabilities.h"
#include "crypto/key_file.h"
#include "crypto/private_file.h"
#include "fs_scope.h"
#include "sql_commands.h"
#include "test_support.h"

namespace orvelline {
namespace {

using nlohmann::json;

// The "wrong passphrase" case further down differs from this in the case of its first letter
// alone, so a comparison that folded case would show up there.
constexpr char kPassphrase[] = "Saffron & gold 2024";

// A file that is missing or unreadable gives "", so a snapshot can include a file that need not
// exist, such as the write-ahead log.
std::string file_bytes(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  return text ? *text : "";
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, and callers compare the result with literal lists, so it
  // is sorted here. Subfolders are listed by name but not entered.
  std::sort(names.begin(), names.end());
  return names;
}

// Rows of `table` in the database file at `path`, read through a connection of its own.
std::int64_t rows_in(const std::string& path, const std::string& table) {
  sqlite3* raw = nullptr;
  // The handle is wrapped without looking at the result, because SQLite normally hands back a
  // handle to close even when the open fails. A failed open then surfaces as a failed prepare, and
  // so as -1.
  sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  SqliteConnection db(raw);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(raw, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &stmt, nullptr) !=
      SQLITE_OK) {
    // -1 stands for "could not be read", for example an unreadable file or a missing table, and so
    // stays distinct from an empty table's 0.
    return -1;
  }
  // Declared after db and therefore destroyed before it: a statement has to be finalized before
  // its connection closes.
  SqliteStatement owned(stmt);
  return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
}

unsigned file_mode(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // The mask drops the file type bits, so a plain owner-only file compares equal to 0600. The 0
  // returned when stat fails matches no mode expected here.
  return info.st_mode & 0777;
}

// One shop: its own data folder with "orvelline.db", its own key file (no Secret Service, so
// two shops in one test never share a key) and its own key cache, that is, its own process.
class Shop {
 public:
  Shop() {
    auto connection = init_database(dir_.path());
    // A constructor has no Result to return, so a failed open is thrown, and GoogleTest reports
    // the exception as a failure of the test.
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::make_unique<DbState>(std::move(connection.value()));
    // The environment keeps raw pointers to the database and to cache_, both members of this Shop,
    // so it is valid only while the Shop lives and stays where it is.
    environment_ = {db_.get(), dir_.path(), FieldKeyAccess{{dir_.path(), std::nullopt}, &cache_}};
    register_sql_commands(dispatcher_, *db_);
    register_crypto_commands(dispatcher_, environment_.keys);
    register_backup_commands(dispatcher_, environment_);
  }

  const BackupEnvironment& environment() const { return environment_; }
  // Returns the value with its keys in the order the command wrote them. call() turns it into a
  // plain json, whose objects sort their keys, so a test of key order has to start from here.
  Result<CommandValue> answer(const char* name, const json& args) {
    return testing::answer_value(dispatcher_.dispatch(name, args));
  }
  Result<json> call(const char* name, const json& args) { return answer(name, args); }
  // For calls expected to succeed. A failure is recorded but does not stop the test: the caller
  // gets a null json and carries on, which is why some tests assert the type of the answer before
  // using it.
  json ok(const char* name, const json& args) {
    auto answer = call(name, args);
    EXPECT_TRUE(answer.ok()) << name << ": " << answer.error();
    return answer.ok() ? *answer : json();
  }
  // The "(no error)" text makes an unexpected success fail any comparison with an error message,
  // and shows in the output what happened.
  std::string error(const char* name, const json& args) {
    auto answer = call(name, args);
    return answer.ok() ? "(no error)" : answer.error();
  }
  void exec(const std::string& sql, const json& params = json::array()) {
    ok("db_exec", {{"sql", sql}, {"params", params}});
  }
  // The argument is pasted in after FROM, so it may carry a condition as well: "sqlite_schema
  // WHERE name = '...'" counts matching schema entries. -1 means that the query gave no rows to
  // read.
  std::int64_t count(const std::string& table) {
    json rows =
        ok("db_query", {{"sql", "SELECT COUNT(*) AS n FROM " + table}, {"params", json::array()}});
    return rows.is_array() && !rows.empty() ? rows[0]["n"].get<std::int64_t>() : -1;
  }

  // The shop's tables as the backups read them, with a few rows.
  void seed() {
    // Later tests rely on these exact numbers: 3 documents, 2 stock items and 1 customer. The
    // profile's "name" is what backup_verify reports as boutique_name, and customer c1 starts with
    // no id_number so that the key test can fill it with a sealed value.
    exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)");
    exec("CREATE TABLE documents (id TEXT PRIMARY KEY, number TEXT)");
    exec("CREATE TABLE stock_items (id TEXT PRIMARY KEY)");
    exec("CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT, id_number TEXT)");
    exec("INSERT INTO settings VALUES ('boutique_profile', ?1)",
         json::array({R"({"name":"Maison Aurel","city":"Jaipur"})"}));
    for (const char* number : {"INV-0001", "INV-0002", "INV-0003"}) {
      // One parameter is bound to both columns, so id and number are equal and inserting the same
      // number twice would break the primary key.
      exec("INSERT INTO documents VALUES (?1, ?1)", json::array({number}));
    }
    exec("INSERT INTO stock_items VALUES ('ring-1'), ('ring-2')");
    exec("INSERT INTO customers VALUES ('c1', 'Asha', NULL)");
  }

  // The live database's files as they are on disk.
  std::string live_bytes() const {
    // The log belongs in the snapshot because committed rows may sit there and not yet in the main
    // file. The marker between the two keeps the boundary visible. The "-shm" file is left out, as
    // SQLite may change it on a mere read.
    return file_bytes(db_file()) + "|wal|" + file_bytes(db_file().string() + "-wal");
  }

  std::filesystem::path db_file() const { return dir_.path() / kDatabaseFileName; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  DbState& db() { return *db_; }

 private:
  // The order of these members matters, as they are destroyed from last to first: the dispatcher
  // goes before the database and cache its commands use, and the folder goes last, after the
  // database in it has been closed.
  testing::TempDir dir_;
  std::unique_ptr<DbState> db_;
  FieldKeyCache cache_;
  BackupEnvironment environment_;
  Dispatcher dispatcher_;
};

// Files that may stay beside the live database once a command has answered.
bool allowed_in_data_folder(const std::string& name) {
  // The staging folder and SQLite's "-journal" files are absent from this list, so either one
  // counts as left behind. Safety copies are matched by the middle of their name, since their
  // ending varies.
  return name == "orvelline.db" || name == "orvelline.db-wal" || name == "orvelline.db-shm" ||
         name == ".field-key" || name == ".field-key-previous" ||
         name.find(".pre-restore-") != std::string::npos;
}

class BackupCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop_.seed();
    // create_directories succeeds whether or not the folder is already there, so this does not
    // depend on what TempDir has done.
    std::filesystem::create_directories(backups_.path());
  }
  std::string backup_path(const char* name) const { return (backups_.path() / name).string(); }
  json create(const std::string& dest, const std::string& passphrase = kPassphrase) {
    return shop_.ok("backup_create", {{"destPath", dest}, {"passphrase", passphrase}});
  }
  // Covers both places where a command can leave something: the data folder, where every name must
  // be on the allowed list, and the top level of the backup folder, where no name may contain
  // ".tmp-".
  void expect_no_leftovers() {
    for (const auto& name : names_in(shop_.dir())) {
      EXPECT_TRUE(allowed_in_data_folder(name)) << "left behind: " << name;
    }
    for (const auto& name : names_in(backups_.path())) {
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "left behind: " << name;
    }
  }

  // Two separate folders, so that a stray file beside the database and one beside the backup are
  // told apart.
  Shop shop_;
  testing::TempDir backups_;
};

TEST_F(BackupCommandsTest, CreateThenVerify) {
  const std::string dest = backup_path("shop.ovbackup");
  const json info = create(dest);
  EXPECT_EQ(info["path"], dest);
  // The reported size has to be that of the finished file on disk, signature and encryption
  // overhead included, not that of the database image inside it.
  EXPECT_EQ(info["size_bytes"].get<std::uint64_t>(), std::filesystem::file_size(dest));
  EXPECT_TRUE(
      std::regex_match(info["created_at"].get<std::string>(), std::regex(R"(\d{10}-00:00)")));
  EXPECT_EQ(file_bytes(dest).substr(0, 5), "OVBK1");

  const json verified =
      shop_.ok("backup_verify", {{"sourcePath", dest}, {"passphrase", kPassphrase}});
  EXPECT_EQ(verified["valid"], true);
  // These values come out of the decrypted image and match the seed: the name from the
  // boutique_profile setting, then 3 documents, 2 stock items and 1 customer.
  EXPECT_EQ(verified["boutique_name"], "Maison Aurel");
  EXPECT_EQ(verified["invoice_count"], 3);
  EXPECT_EQ(verified["stock_count"], 2);
  EXPECT_EQ(verified["customer_count"], 1);
  EXPECT_EQ(verified["size_bytes"], info["size_bytes"]);
  EXPECT_TRUE(
      std::regex_match(verified["created_at"].get<std::string>(), std::regex(R"(\d{10}-00:00)")));
  expect_no_leftovers();
  EXPECT_EQ(shop_.count("sqlite_schema WHERE name = 'orvelline_backup_field_keys'"), 0)
      << "the keys table is made in the copy, never in the live database";
}

TEST_F(BackupCommandsTest, ResultObjectsKeepTheirKeyOrder) {
  // The order must survive the dispatcher and the bridge's answer, not only the result structs.
  auto keys_of = [](const CommandValue& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
  };
  auto info = shop_.answer(
      "backup_create", {{"destPath", backup_path("order.ovbackup")}, {"passphrase", kPassphrase}});
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(keys_of(*info), (std::vector<std::string>{"path", "size_bytes", "created_at"}));
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // It pins the order in the text sent to the page, where "path" must come first inside "value".
  EXPECT_EQ(bridge_answer_text(info).rfind(R"({"ok":true,"value":{"path":)", 0), 0u)
      << bridge_answer_text(info);
  auto verified = shop_.answer("backup_verify", {{"sourcePath", backup_path("order.ovbackup")},
                                                 {"passphrase", kPassphrase}});
  ASSERT_TRUE(verified.ok()) << verified.error();
  EXPECT_EQ(keys_of(*verified),
            (std::vector<std::string>{"valid", "boutique_name", "invoice_count", "stock_count",
                                      "customer_count", "created_at", "size_bytes"}));
}

TEST_F(BackupCommandsTest, PassphraseRules) {
  // The last entry is made of U+3000 and U+00A0, two spaces outside ASCII, so the check for
  // blankness has to understand Unicode white space and not just the ASCII characters.
  for (const char* blank : {"", "   ", " \t\n", "\u3000\u00a0"}) {
    EXPECT_EQ(shop_.error("backup_create",
                          {{"destPath", backup_path("x.ovbackup")}, {"passphrase", blank}}),
              "Passphrase cannot be empty");
  }
  // The refusal comes before anything is created at the destination.
  EXPECT_FALSE(std::filesystem::exists(backup_path("x.ovbackup")));
  // Blanks count when the pass phrase is judged empty, but they are not trimmed from one that is
  // accepted: "  spaced  " and "spaced" lead to different keys, and only the first opens the file.
  const std::string dest = backup_path("blanks.ovbackup");
  create(dest, "  spaced  ");
  EXPECT_EQ(shop_.error("backup_verify", {{"sourcePath", dest}, {"passphrase", "spaced"}}),
            "Incorrect backup passphrase or corrupted backup file");
  shop_.ok("backup_verify", {{"sourcePath", dest}, {"passphrase", "  spaced  "}});
}

TEST_F(BackupCommandsTest, CreateRefusesTheLiveFilesAndTheKeyFile) {
  shop_.ok("get_key_storage_status", json::object());  // makes the key file
  const std::string live = shop_.db_file().string();
  // The entry with "." in its path spells the live database differently, so the check cannot be a
  // comparison of the texts alone. The message still quotes the path just as the caller wrote it.
  const std::pair<std::string, const char*> cases[] = {
      {live, "the target is the live database"},
      {live + "-wal", "the target is the live database's write-ahead log"},
      {live + "-shm", "the target is the live database's shared-memory file"},
      {(shop_.dir() / "." / "orvelline.db").string(), "the target is the live database"},
      {(shop_.dir() / ".field-key").string(), "the target is the field key file"},
  };
  for (const auto& [target, reason] : cases) {
    // Taken afresh for each target, so a change is reported against the target that caused it.
    const std::string before = shop_.live_bytes() + file_bytes(shop_.dir() / ".field-key");
    EXPECT_EQ(shop_.error("backup_create", {{"destPath", target}, {"passphrase", kPassphrase}}),
              "Failed to write backup file to " + target + ": " + reason);
    EXPECT_EQ(shop_.live_bytes() + file_bytes(shop_.dir() / ".field-key"), before) << target;
  }
  EXPECT_EQ(shop_.count("documents"), 3);
}

TEST_F(BackupCommandsTest, CreateReplacesAndMakesFolders) {
  const std::string nested = backup_path("a/b/shop.ovbackup");
  create(nested);
  const std::string first = file_bytes(nested);
  create(nested);
  // Different bytes show that the second call really replaced the file. The listing after it shows
  // that no temporary file stayed beside it.
  EXPECT_NE(file_bytes(nested), first);
  EXPECT_EQ(names_in(backups_.path() / "a" / "b"), std::vector<std::string>{"shop.ovbackup"});
}

// Writes beyond the limit fail with "File too large", as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, it lets the
    // write fail with EFBIG, which is the "File too large" the tests expect. This has to be in
    // place before the limit is.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
    // the soft one again without privileges. The limit holds for every file the process writes,
    // not just for the backup.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the old handler returns. The other way round there would be a
    // moment in which an oversized write could end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(BackupCommandsTest, FailedWriteKeepsTheOlderBackup) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  const std::string older = file_bytes(dest);
  for (int i = 0; i < 200; ++i) {
    // 200 keys of a little over 200 characters add some 41 KB to the table and as much again to
    // its primary key index, so the next backup is sure to outgrow the older one, whose size
    // becomes the limit.
    shop_.exec("INSERT INTO stock_items VALUES (?1)",
               json::array({"piece-" + std::to_string(i) + std::string(200, 'x')}));
  }
  std::string failure;
  {
    // The inner block confines the limit to this one call, so that the checks and their output run
    // without it.
    FileSizeLimit limit(older.size());
    failure = shop_.error("backup_create", {{"destPath", dest}, {"passphrase", kPassphrase}});
  }
  EXPECT_EQ(failure, "Failed to write backup file to " + dest + ": File too large");
  // The older backup survives byte for byte, which requires the new one to be complete elsewhere
  // before it takes the old one's name.
  EXPECT_EQ(file_bytes(dest), older);
  expect_no_leftovers();
}

// Damaged files and wrong pass phrases: each refused with its text, the live database untouched.
TEST_F(BackupCommandsTest, CorruptedBackupsAreRefusedAndChangeNothing) {
  const std::string good_path = backup_path("good.ovbackup");
  create(good_path);
  const std::string good = file_bytes(good_path);
  // Changes one bit at an offset of the file. The layout behind the offsets is a 5-byte signature,
  // the salt from 5, the nonce from 21, the ciphertext from 33 and a tag at the end. So 5 + 7 = 12
  // falls in the salt, 21 + 3 = 24 in the nonce and 33 + 100 = 133 in the ciphertext.
  auto flipped = [&](std::size_t offset) {
    std::string bytes = good;
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
    return bytes;
  };
  // Verify and restore word the same failure differently, so each has its own text. A wrong pass
  // phrase and a damaged byte share one text, because decryption cannot tell them apart.
  const std::string wrong_key = "Incorrect backup passphrase or corrupted backup file";
  const std::string wrong_key_restore = "Incorrect passphrase or corrupted backup file";
  struct Case {
    const char* name;
    std::string bytes;
    std::string passphrase;
    std::string verify_text;
    std::string restore_text;
  };
  // The sizes straddle the smallest file that is let through: 48 bytes are refused for their size,
  // while 49 pass the size and signature checks and fail at decryption. Verify separates a short
  // file from a wrong signature; restore answers both with one text.
  const Case cases[] = {
      {"47 bytes", good.substr(0, 47), kPassphrase,
       "File is too small to be a valid Orvelline backup", "Invalid Orvelline backup file"},
      {"48 bytes", good.substr(0, 48), kPassphrase,
       "File is too small to be a valid Orvelline backup", "Invalid Orvelline backup file"},
      {"49 bytes", good.substr(0, 49), kPassphrase, wrong_key, wrong_key_restore},
      {"wrong magic", "OVBX" + good.substr(4), kPassphrase,
       "Invalid backup file header (not a .ovbackup file)", "Invalid Orvelline backup file"},
      {"version 2", "OVBK2" + good.substr(5), kPassphrase,
       "Invalid backup file header (not a .ovbackup file)", "Invalid Orvelline backup file"},
      {"salt bit", flipped(5 + 7), kPassphrase, wrong_key, wrong_key_restore},
      {"nonce bit", flipped(21 + 3), kPassphrase, wrong_key, wrong_key_restore},
      {"ciphertext bit", flipped(33 + 100), kPassphrase, wrong_key, wrong_key_restore},
      {"tag bit", flipped(good.size() - 1), kPassphrase, wrong_key, wrong_key_restore},
      {"wrong passphrase", good, "saffron & gold 2024", wrong_key, wrong_key_restore},
  };
  const std::string live_before = shop_.live_bytes();
  for (const auto& c : cases) {
    const std::string path = backup_path("damaged.ovbackup");
    // Each case overwrites the same file, and trunc matters there: without the older content cut
    // off, a short case would not have the length it is meant to test.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    const json args = {{"sourcePath", path}, {"passphrase", c.passphrase}};
    EXPECT_EQ(shop_.error("backup_verify", args), c.verify_text) << c.name;
    EXPECT_EQ(shop_.error("backup_restore", args), c.restore_text) << c.name;
    EXPECT_EQ(shop_.live_bytes(), live_before) << c.name;
  }
  const std::string missing = backup_path("missing.ovbackup");
  EXPECT_EQ(shop_.error("backup_verify", {{"sourcePath", missing}, {"passphrase", kPassphrase}}),
            "Backup file does not exist: " + missing);
  EXPECT_EQ(shop_.error("backup_restore", {{"sourcePath", missing}, {"passphrase", kPassphrase}}),
            "Backup file does not exist: " + missing);
  EXPECT_EQ(shop_.live_bytes(), live_before);
  expect_no_leftovers();
  // The exact list says more than the leftovers check, which tolerates safety copies and key
  // files. It also shows that neither the backup nor the refused calls made a field key file, as
  // this test seals no field.
  EXPECT_EQ(names_in(shop_.dir()),
            (std::vector<std::string>{"orvelline.db", "orvelline.db-shm", "orvelline.db-wal"}))
      << "no safety copy: nothing was restored";
}

TEST_F(BackupCommandsTest, ImageThatIsNoDatabaseIsRefused) {
  // Sealed properly with the right pass phrase, these bytes pass every check of the file and its
  // decryption. What is left to refuse them is SQLite's own check of the decrypted image.
  const std::string garbage(8192, 'g');
  auto file = seal_backup(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size(),
                          kPassphrase);
  ASSERT_TRUE(file.ok());
  const std::string path = backup_path("garbage.ovbackup");
  std::ofstream(path, std::ios::binary) << std::string(file->begin(), file->end());
  const std::string live_before = shop_.live_bytes();
  const json args = {{"sourcePath", path}, {"passphrase", kPassphrase}};
  EXPECT_EQ(shop_.error("backup_verify", args), "SQLite integrity quick_check failed: failed");
  EXPECT_EQ(shop_.error("backup_restore", args), "Corrupt database in backup: quick_check failed");
  EXPECT_EQ(shop_.live_bytes(), live_before);
}

TEST_F(BackupCommandsTest, RestoreReplacesTheDatabaseInPlace) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  // Changes after the backup, held only in the write-ahead log so far.
  shop_.exec("INSERT INTO documents VALUES ('INV-0004', 'INV-0004')");
  shop_.exec("INSERT INTO documents VALUES ('INV-0005', 'INV-0005')");
  // A precondition of the test: with an empty log, the later check that no old log is replayed
  // over the restored file would prove nothing.
  ASSERT_GT(std::filesystem::file_size(shop_.db_file().string() + "-wal"), 0u);
  const json path_before = shop_.ok("db_path", json::object());

  const json safety =
      shop_.ok("backup_restore", {{"sourcePath", dest}, {"passphrase", kPassphrase}});
  ASSERT_TRUE(safety.is_string());
  // The dots of the database path are escaped so that they match literally. regex_match covers the
  // whole text, so the copy must lie beside the database, with ten digits and ".bak" after its
  // name and nothing more.
  EXPECT_TRUE(std::regex_match(
      safety.get<std::string>(),
      std::regex(std::regex_replace(shop_.db_file().string(), std::regex(R"([.])"), R"(\.)") +
                 R"(\.pre-restore-\d{10}\.bak)")));
  EXPECT_EQ(shop_.ok("db_path", json::object()), path_before);
  EXPECT_EQ(shop_.count("documents"), 3) << "the restored rows, at once, no log from before";
  // A write through the same dispatcher shows that the restored database is open for writing
  // without the commands being registered again; 3 restored rows and this one make 4.
  shop_.exec("INSERT INTO documents VALUES ('INV-0006', 'INV-0006')");
  EXPECT_EQ(shop_.count("documents"), 4);
  EXPECT_EQ(shop_.ok("db_query", {{"sql", "PRAGMA journal_mode"},
                                  {"params", json::array()}})[0]["journal_mode"],
            "wal");

  // The safety copy holds the rows of before, the ones only in the log included, and is the
  // owner's alone: it holds every record of the shop.
  EXPECT_EQ(rows_in(safety.get<std::string>(), "documents"), 5);
  EXPECT_EQ(file_mode(safety.get<std::string>()), 0600);
  EXPECT_EQ(file_mode(shop_.db_file()), 0600);
  expect_no_leftovers();
}

TEST_F(BackupCommandsTest, FailureDuringTheSwapKeepsTheOldDatabase) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  shop_.exec("INSERT INTO documents VALUES ('INV-0004', 'INV-0004')");
  // The hook receives the path of the staged image during the restore. The first one returns an
  // error itself; the second reports success but has deleted the image, so that the program's own
  // file operation is what fails.
  struct Fault {
    const char* name;
    std::function<Status(const std::filesystem::path&)> hook;
    std::string text;
  };
  std::filesystem::perms staged_mode{};
  std::filesystem::perms staging_folder_mode{};
  const Fault faults[] = {
      {"refused",
       [&](const std::filesystem::path& staged) -> Status {
         // The modes are recorded here and checked after the loop, because the staged file and its
         // folder no longer exist once the restore has returned.
         staged_mode = std::filesystem::status(staged).permissions();
         staging_folder_mode = std::filesystem::status(staged.parent_path()).permissions();
         return Error{"injected fault"};
       },
       "Failed to overwrite active database with restored data: injected fault"},
      {"staged image gone",
       [](const std::filesystem::path& staged) -> Status {
         std::filesystem::remove(staged);
         return ok_status();
       },
       "Failed to overwrite active database with restored data: No such file or directory"},
  };
  for (const auto& fault : faults) {
    // Called directly and not through the dispatcher, since the command's arguments have no place
    // for a hook.
    auto restored =
        restore_backup(shop_.environment(), dest, kPassphrase, nullptr, RestoreHooks{fault.hook});
    ASSERT_FALSE(restored.ok()) << fault.name;
    EXPECT_EQ(restored.error(), fault.text);
    EXPECT_EQ(shop_.count("documents"), 4) << fault.name << ": the old rows, the log's included";
    // Proves that the old database accepts writes again after the failed swap. The fault's name
    // serves as the key, so the two rounds do not collide.
    shop_.exec("INSERT INTO customers VALUES (?1, 'after', NULL)", json::array({fault.name}));
    expect_no_leftovers();
    // The next attempt may fall in the same second, whose safety-copy name is now taken.
    for (const auto& name : names_in(shop_.dir())) {
      if (name.find(".pre-restore-") != std::string::npos)
        std::filesystem::remove(shop_.dir() / name);
    }
  }
  // The seeded customer and one row per fault. Had either restore gone through, the rows written
  // before it would be missing.
  EXPECT_EQ(shop_.count("customers"), 3);
  // The decrypted image waited in an owner-only file inside an owner-only folder.
  EXPECT_EQ(staged_mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(staging_folder_mode, std::filesystem::perms::owner_all);
}

TEST_F(BackupCommandsTest, FailedCheckpointStopsBeforeClosing) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  shop_.exec("INSERT INTO documents VALUES ('INV-0004', 'INV-0004')");
  // A reader in another connection holds its snapshot, so the log cannot be emptied.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(shop_.db_file().c_str(), &raw), SQLITE_OK);
  SqliteConnection reader(raw);
  // BEGIN alone takes no snapshot; the first read does. The SELECT is therefore needed to make
  // this connection hold on to the log.
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN; SELECT COUNT(*) FROM documents;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(shop_.db().with_connection<Unit>([](sqlite3* live) -> Result<Unit> {
    // A short wait of 50 milliseconds lets the blocked checkpoint give up quickly instead of
    // holding the test for the connection's usual timeout.
    sqlite3_busy_timeout(live, 50);
    return Unit{};
  }));
  EXPECT_EQ(shop_.error("backup_restore", {{"sourcePath", dest}, {"passphrase", kPassphrase}}),
            "Failed to checkpoint the live database before restore: database is locked");
  sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
  // Seeing all 4 rows, and writing one more after that, shows that the live connection stayed
  // usable: the restore gave up before closing it.
  EXPECT_EQ(shop_.count("documents"), 4);
  shop_.exec("INSERT INTO customers VALUES ('c2', 'still open', NULL)");
  expect_no_leftovers();
}

// Restores in the same second each get a safety copy of their own, and only the newest five
// copies stay beside the database.
TEST_F(BackupCommandsTest, SafetyCopiesHaveNamesOfTheirOwnAndAreBounded) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  std::set<std::string> copies;
  for (int i = 0; i < 7; ++i) {
    shop_.exec("INSERT INTO documents VALUES (?1, ?1)", json::array({"INV-1" + std::to_string(i)}));
    auto safety = shop_.ok("backup_restore", {{"sourcePath", dest}, {"passphrase", kPassphrase}});
    ASSERT_TRUE(safety.is_string());
    copies.insert(safety.get<std::string>());
    // Each round adds one row to the 3 restored ones, so its copy must hold 4. This is checked at
    // once, because later rounds delete the oldest copies: of the 7 made here, 2 are gone by the
    // end.
    EXPECT_EQ(rows_in(safety.get<std::string>(), "documents"), 4) << safety;
    EXPECT_EQ(shop_.count("documents"), 3);
  }
  // The set also catches a name given out again after its file had been deleted, which a look at
  // the folder could not show.
  EXPECT_EQ(copies.size(), 7u) << "every restore kept its own copy until the next ones came";
  std::size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shop_.dir())) {
    if (entry.path().filename().string().find(".pre-restore-") != std::string::npos) ++left;
  }
  EXPECT_EQ(left, kSafetyCopiesKept);
}

// A safety copy cut short (here by the file size limit, as a full disk would) is removed: no
// unreadable copy, and no journal, stays under a name that looks valid.
TEST_F(BackupCommandsTest, AFailedSafetyCopyIsRemoved) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  for (int i = 0; i < 200; ++i) {
    // Added after the backup was made, and that order matters: the image to restore stays small
    // while the live database grows by at least 400,000 bytes, far more than the limit below.
    shop_.exec("INSERT INTO documents VALUES (?1, ?2)",
               json::array({"INV-2" + std::to_string(i), std::string(2000, 'x')}));
  }
  const std::string live_before = shop_.live_bytes();
  std::string refused;
  {
    // 64 KiB is enough for the staged image but not for a copy of the grown database, so the
    // failure falls on the safety copy and not on the staging before it.
    FileSizeLimit limit(64 * 1024);
    refused = shop_.error("backup_restore", {{"sourcePath", dest}, {"passphrase", kPassphrase}});
  }
  EXPECT_TRUE(refused.starts_with("Failed to create safety backup prior to restore: ")) << refused;
  EXPECT_EQ(shop_.live_bytes(), live_before);
  for (const auto& entry : std::filesystem::directory_iterator(shop_.dir())) {
    EXPECT_EQ(entry.path().filename().string().find(".pre-restore-"), std::string::npos)
        << entry.path();
  }
  // Nor is the part of it written before the disk filled left in the staging folder.
  expect_no_leftovers();
}

TEST_F(BackupCommandsTest, StagingFailureLeavesTheLiveDatabase) {
  const std::string dest = backup_path("shop.ovbackup");
  create(dest);
  const std::string live_before = shop_.live_bytes();
  std::string failure;
  {
    // Neither the staged image nor a safety copy fits in 1024 bytes, so the text below also fixes
    // the order of the steps: the image is staged before the safety copy is attempted.
    FileSizeLimit limit(1024);
    failure = shop_.error("backup_restore", {{"sourcePath", dest}, {"passphrase", kPassphrase}});
  }
  EXPECT_EQ(failure, "Failed to write restore temp file: File too large");
  EXPECT_EQ(shop_.live_bytes(), live_before);
  expect_no_leftovers();
}

TEST_F(BackupCommandsTest, StaleStagedImagesAreSweptAtStartUp) {
  const auto staging = shop_.dir() / kRestoreStagingFolder;
  std::filesystem::create_directories(staging);
  std::ofstream(staging / "ov_rest_123_abcdef") << "decrypted pages of an interrupted restore";
  Dispatcher program;
  // No command is dispatched here: the registration itself does the sweeping, and it removes the
  // folder along with the file in it.
  register_backup_commands(program,
                           HostEnvironment{&shop_.db(), shop_.dir(), shop_.dir() / "cache"});
  EXPECT_FALSE(std::filesystem::exists(staging));
}

// The reader judges a file before it reads it: anything but a regular file, a file too small,
// one without the signature and one larger than any backup are refused from their first bytes,
// so none of them is read whole into memory.
TEST_F(BackupCommandsTest, TheReaderChecksBeforeItLoads) {
  // Writes the given first bytes and then sets the length. With an empty head the file starts with
  // zeros, so the signature check is what it meets.
  const auto file = [&](const char* name, const std::string& head, std::uint64_t size) {
    const std::string path = backup_path(name);
    std::ofstream(path, std::ios::binary) << head;
    std::filesystem::resize_file(path, size);  // sparse beyond the head
    return path;
  };
  // Opening a pipe for reading normally blocks until someone writes to it, so a reader that did
  // not look at the file type first could hang the test here.
  const std::string fifo = backup_path("pipe.ovbackup");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // kMinBackupSize is what a backup holds besides its image. One byte above the two sizes together
  // therefore means an image of 1073741825 bytes, one more than allowed, and that is the number
  // the message reports.
  const std::uint64_t too_large = kMinBackupSize + kMaxBackupImageSize + 1;
  const std::string too_large_text =
      "Backup file is too large: its database image of " + std::to_string(kMaxBackupImageSize + 1) +
      " bytes is larger than the largest the program writes (1073741824 bytes)";
  // Each file is refused by a different check. The one of 1,000,000,000 bytes lies below the size
  // limit and fails on its signature; the huge one has the right signature and fails on its size.
  // Reading /dev/zero to its end would go on without limit.
  const struct {
    std::string path;
    std::string verify;
    std::string restore;
  } cases[] = {
      {file("47.ovbackup", "OVBK1", 47), "File is too small to be a valid Orvelline backup",
       "Invalid Orvelline backup file"},
      {file("zeros.ovbackup", "", 49), "Invalid backup file header (not a .ovbackup file)",
       "Invalid Orvelline backup file"},
      {file("gigabyte.ovbackup", "", 1'000'000'000),
       "Invalid backup file header (not a .ovbackup file)", "Invalid Orvelline backup file"},
      {file("huge.ovbackup", "OVBK1", too_large), too_large_text, too_large_text},
      {fifo, "Failed to read backup file: " + fifo + " is not a regular file",
       "Failed to read backup file: " + fifo + " is not a regular file"},
      {backups_.path().string(),
       "Failed to read backup file: " + backups_.path().string() + " is not a regular file",
       "Failed to read backup file: " + backups_.path().string() + " is not a regular file"},
      {"/dev/zero", "Failed to read backup file: /dev/zero is not a regular file",
       "Failed to read backup file: /dev/zero is not a regular file"},
  };
  const std::string live_before = shop_.live_bytes();
  // ru_maxrss is the highest memory use so far, so a large buffer shows even if it has been freed
  // by the time of the second reading. The allowance of 64 * 1024 KiB is 64 MiB, far less than the
  // gigabyte file would take.
  struct rusage before {};
  ::getrusage(RUSAGE_SELF, &before);
  for (const auto& c : cases) {
    EXPECT_EQ(shop_.error("backup_verify", {{"sourcePath", c.path}, {"passphrase", kPassphrase}}),
              c.verify);
    EXPECT_EQ(shop_.error("backup_restore", {{"sourcePath", c.path}, {"passphrase", kPassphrase}}),
              c.restore);
  }
  struct rusage after {};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew, in KiB";
  EXPECT_EQ(shop_.live_bytes(), live_before);
}

// The page has backups written and read only inside its file scope or where the user picked the
// file in the program's own dialog; anything else is refused before a byte is touched.
TEST_F(BackupCommandsTest, BackupPathsStayInsideThePagesScope) {
  const auto home = backups_.path() / "home";
  // "usb" stands for a place outside the page's folders. It exists, so what is refused there is
  // the path and not a missing folder.
  for (const char* folder : {".local/share/com.orvelline.pos", "Documents", "usb"}) {
    std::filesystem::create_directories(home / folder);
  }
  std::ofstream(home / ".bashrc") << "export PATH";
  auto capability = builtin_capability();
  ASSERT_TRUE(capability.ok());
  FsScope scope(capability->fs, BaseFolders({home, home / ".config/com.orvelline.pos",
                                             home / ".local/share/com.orvelline.pos",
                                             home / ".cache/com.orvelline.pos", home / "Documents",
                                             home / "Downloads", std::nullopt, home / "tmp"}));
  // A copy of the shop's environment that differs in its scope. The Shop's own leaves that field
  // at its default, and so the other tests may use any path.
  BackupEnvironment scoped = shop_.environment();
  scoped.scope = &scope;
  Dispatcher page;
  register_backup_commands(page, scoped);
  const auto call = [&](const char* command, const json& args) {
    auto answer = page.dispatch(command, args);
    return answer.ok() ? std::string("(ok)") : answer.error();
  };
  // The full refusal text, with the command's name in front. Comparing all of it rules out a
  // failure for some other reason, such as the short pass phrase.
  const auto refused = [&](const char* command, const std::filesystem::path& path) {
    return std::string(command) + " refused: forbidden path: " + path.string() +
           " (outside the folders the page may use); choose the file in the program's own "
           "dialog";
  };

  const auto bashrc = home / ".bashrc";
  const auto usb_backup = home / "usb/shop.ovbackup";
  const auto new_folder = home / "usb/new/shop.ovbackup";
  EXPECT_EQ(call("backup_create", {{"destPath", bashrc}, {"passphrase", "x"}}),
            refused("backup_create", bashrc));
  EXPECT_EQ(call("backup_create", {{"destPath", new_folder}, {"passphrase", "x"}}),
            refused("backup_create", new_folder));
  EXPECT_EQ(call("db_backup_to", {{"path", usb_backup}}), refused("db_backup_to", usb_backup));
  // The existing file is unchanged and "usb/new" was not made, so the scope is checked before
  // parent folders are created.
  EXPECT_EQ(file_bytes(bashrc.string()), "export PATH");
  EXPECT_FALSE(std::filesystem::exists(home / "usb/new"));
  EXPECT_FALSE(std::filesystem::exists(usb_backup));

  // Inside the scope, and where the user picked the file in the save dialog, it works.
  const auto documents_backup = home / "Documents/shop.ovbackup";
  EXPECT_EQ(call("backup_create", {{"destPath", documents_backup}, {"passphrase", kPassphrase}}),
            "(ok)");
  // The same path was refused above, so the grant is what makes the difference. The verify below
  // shows that it covers reading as well as writing.
  scope.grant_picked(usb_backup, false);
  EXPECT_EQ(call("backup_create", {{"destPath", usb_backup}, {"passphrase", kPassphrase}}), "(ok)");
  EXPECT_EQ(call("backup_verify", {{"sourcePath", usb_backup}, {"passphrase", kPassphrase}}),
            "(ok)");
  // Read back only from what the page may read.
  const auto elsewhere = backups_.path() / "elsewhere.ovbackup";
  // An exact copy of a backup that has just been verified, so the two refusals below can only
  // concern where it lies.
  std::filesystem::copy_file(usb_backup, elsewhere);
  EXPECT_EQ(call("backup_verify", {{"sourcePath", elsewhere}, {"passphrase", kPassphrase}}),
            refused("backup_verify", elsewhere));
  EXPECT_EQ(call("backup_restore", {{"sourcePath", elsewhere}, {"passphrase", kPassphrase}}),
            refused("backup_restore", elsewhere));
}

// A backup killed while it was written leaves "<name>.ovbackup.tmp-XXXXXX" beside it; the next
// backup into that folder removes it, and nothing of anyone else's.
TEST_F(BackupCommandsTest, TheNextBackupRemovesPartialFilesLeftThere) {
  // What is removed ends in ".ovbackup.tmp-" and exactly six characters. The names to keep each
  // miss one part: "notes.txt" is not a backup, "toolong1" has eight characters, and
  // "shop.ovbackup" has no temporary ending.
  const std::vector<std::string> partial = {"shop.ovbackup.tmp-a1B2c3", "old.ovbackup.tmp-zzzzzz"};
  const std::vector<std::string> kept = {"notes.txt.tmp-abcdef", "shop.ovbackup.tmp-toolong1",
                                         "shop.ovbackup"};
  for (const auto& name : partial) std::ofstream(backup_path(name.c_str())) << "partial";
  for (const auto& name : kept) std::ofstream(backup_path(name.c_str())) << "someone's";
  // Written under a name that none of the partial files belongs to: the clean-up goes by folder,
  // not by the backup being made.
  create(backup_path("other.ovbackup"));
  for (const auto& name : partial) EXPECT_FALSE(std::filesystem::exists(backup_path(name.c_str())));
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(backup_path(name.c_str())));
}

TEST_F(BackupCommandsTest, PlainCopy) {
  const std::string copy = backup_path("plain.db");
  EXPECT_EQ(shop_.ok("db_backup_to", {{"path", copy}}), json(nullptr));
  // The copy opens directly in SQLite, without a pass phrase, and still gets the owner-only mode
  // checked next.
  EXPECT_EQ(rows_in(copy, "documents"), 3);
  EXPECT_EQ(file_mode(copy), 0600);
  const std::string before = file_bytes(copy);
  // Unlike backup_create, this command neither replaces an existing file nor makes missing
  // folders; the two cases below show one each.
  EXPECT_EQ(shop_.error("db_backup_to", {{"path", copy}}),
            "Target backup file already exists: " + copy);
  EXPECT_EQ(file_bytes(copy), before);
  const std::string nowhere = backup_path("missing/folder/plain.db");
  EXPECT_TRUE(
      shop_.error("db_backup_to", {{"path", nowhere}}).starts_with("Backup VACUUM failed: "));
  EXPECT_EQ(shop_.error("db_backup_to", json::object()),
            "invalid args `path` for command `db_backup_to`: command db_backup_to missing required "
            "key path");
}

// A backup restored on another machine opens the fields sealed where it was made; what the
// machine sealed before (now only in the safety copy) still opens too.
TEST(BackupKeysTest, FieldKeyTravelsInsideTheBackup) {
  testing::TempDir backups;
  const std::string dest = (backups.path() / "from-a.ovbackup").string();
  Shop a;
  a.seed();
  const std::string sealed_on_a =
      a.ok("encrypt_field", {{"plain", "Passport Z1234567"}}).get<std::string>();
  a.exec("UPDATE customers SET id_number = ?1 WHERE id = 'c1'", json::array({sealed_on_a}));
  a.ok("backup_create", {{"destPath", dest}, {"passphrase", kPassphrase}});
  const std::string key_of_a = file_bytes(a.dir() / kKeyFileName);

  Shop b;
  b.seed();
  const std::string sealed_on_b =
      b.ok("encrypt_field", {{"plain", "PAN ABCDE1234F"}}).get<std::string>();
  const std::string key_of_b = file_bytes(b.dir() / kKeyFileName);
  // If both shops had the same key, every value would open anyway and the rest of the test would
  // prove nothing.
  ASSERT_NE(key_of_a, key_of_b);
  const json safety = b.ok("backup_restore", {{"sourcePath", dest}, {"passphrase", kPassphrase}});

  json rows = b.ok("db_query", {{"sql", "SELECT id_number FROM customers WHERE id = 'c1'"},
                                {"params", json::array()}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(b.ok("decrypt_field", {{"cipherText", rows[0]["id_number"]}}), "Passport Z1234567");
  // This value is in no table of b any more. It opens because the restore kept b's former key
  // beside the one that came with the backup.
  EXPECT_EQ(b.ok("decrypt_field", {{"cipherText", sealed_on_b}}), "PAN ABCDE1234F");
  EXPECT_EQ(b.ok("get_key_storage_status", json::object()), "file_fallback");
  // The two files change roles: the key from the backup becomes b's current one, and b's old key
  // moves to the file of previous keys, one key to a line.
  EXPECT_EQ(file_bytes(b.dir() / kKeyFileName), key_of_a);
  EXPECT_EQ(file_bytes(b.dir() / kPreviousKeysFileName), key_of_b + "\n");

  // The key is in neither live database, in no form.
  for (Shop* shop : {&a, &b}) {
    EXPECT_EQ(shop->count("sqlite_schema WHERE name = 'orvelline_backup_field_keys'"), 0);
    // The search covers the log as well as the main file, so a key that had been written and
    // deleted again could still be found there. This looks for the text form; the check below
    // looks for the raw bytes.
    EXPECT_EQ(shop->live_bytes().find(key_of_a), std::string::npos);
  }
  auto raw_key = field_key_from_text(key_of_a);
  ASSERT_TRUE(raw_key.has_value());
  EXPECT_EQ(b.live_bytes().find(raw_key->view()), std::string::npos);

  // The next run on b (a new cache) opens both as well.
  FieldKeyCache next_run;
  FieldKeyAccess access{{b.dir(), std::nullopt}, &next_run};
  EXPECT_EQ(*decrypt_field(access, sealed_on_a), "Passport Z1234567");
  EXPECT_EQ(*decrypt_field(access, sealed_on_b), "PAN ABCDE1234F");
  (void)safety;
}

}  // namespace
}  // namespace orvelline
