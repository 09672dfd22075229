/*
 * Checks where the field key ends up and which earlier keys survive in three settings: no
 * credential store, a working Secret Service, and a session bus that gives no answer. Tests look
 * at the key file and the store entries directly, so they see what was really written and not just
 * what a lookup reports. A fresh FieldKeyCache plays a new process, because a filled one no longer
 * asks the stores. For the dead bus the test binary starts itself again, and a static initializer
 * does the lookup there and exits before any test runs.
 */
#include "crypto/field_key_store.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "crypto/crypto_commands.h"
#include "crypto/field_cipher.h"
#include "crypto/key_file.h"
#include "crypto/private_file.h"
#include "test_support.h"

// POSIX leaves this declaration to the program; run_child copies the inherited variables from it.
extern char** environ;

namespace orvelline {
namespace {

using Outcome = SecretRead::Outcome;

// A read failure comes back as text, so a comparison with the expected key fails and shows the
// reason.
std::string file_text(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  return text ? *text : "(unreadable: " + text.error() + ")";
}

void put_file(const std::filesystem::path& path, const std::string& text) {
  // The folder must exist already: a stream that cannot open its file drops the text without an
  // error.
  std::ofstream(path, std::ios::binary) << text;
}

// Gives 32 consecutive byte values from fill, so key_of(1) is 1 to 32 and key_of(2) is 2 to 33;
// different fills give different keys.
SecretBytes key_of(std::uint8_t fill) {
  SecretBytes key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key.data()[i] = static_cast<std::uint8_t>(fill + i);
  return key;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs with no credential store at all: every key lives in the fallback file.
class KeyFileFallbackTest : public ::testing::Test {
 protected:
  // The "data" folder is not created here. A first lookup has to create it, and FolderErrors can
  // put a plain file in its place.
  FieldKeyLocation location() const { return {dir_.path() / "data", std::nullopt}; }
  std::filesystem::path key_file() const { return dir_.path() / "data" / kKeyFileName; }
  testing::TempDir dir_;
};

TEST_F(KeyFileFallbackTest, CreatesOwnerOnlyKeyFileOnceAndReadsItBack) {
  auto first = load_or_create_field_keys(location());
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->kind, KeyStorageKind::kFileFallback);
  const std::string text = file_text(key_file());
  // 32 bytes make 11 Base64 groups of 4 characters, and the file holds no line break after them.
  EXPECT_EQ(text.size(), 44u);
  EXPECT_EQ(text, field_key_text(first->keys.current));
  struct stat info {};
  ASSERT_EQ(::stat(key_file().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Written through a temporary file and a rename: nothing else is left in the folder.
  EXPECT_EQ(names_in(dir_.path() / "data"), std::vector<std::string>{kKeyFileName});

  auto again = load_or_create_field_keys(location());
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->keys.current == first->keys.current);
}

TEST_F(KeyFileFallbackTest, ReadsKeyTextWithLineBreak) {
  std::filesystem::create_directories(key_file().parent_path());
  put_file(key_file(), field_key_text(key_of(7)) + "\n");
  auto keys = load_or_create_field_keys(location());
  ASSERT_TRUE(keys.ok()) << keys.error();
  EXPECT_TRUE(keys->keys.current == key_of(7));
}

TEST_F(KeyFileFallbackTest, TextThatIsNotBase64FailsEveryLookupAndStays) {
  std::filesystem::create_directories(key_file().parent_path());
  put_file(key_file(), "not a key at all!");
  // The second round shows that the first failure neither replaced the file nor stored a new key.
  // Without a credential store, text that is not Base64 stops the lookup before a key is created.
  for (int i = 0; i < 2; ++i) {
    auto keys = load_or_create_field_keys(location());
    ASSERT_FALSE(keys.ok());
    EXPECT_EQ(keys.error(),
              "Invalid base64 in fallback key file: invalid length 17, not a multiple of 4");
  }
  EXPECT_EQ(file_text(key_file()), "not a key at all!");
}

TEST_F(KeyFileFallbackTest, KeyOfWrongLengthIsSetAsideNotOverwritten) {
  std::filesystem::create_directories(key_file().parent_path());
  // This is valid Base64 of the wrong length, which, unlike text that is not Base64, does not stop
  // the lookup: a new key is created, and write_file moves the old file aside before writing.
  const std::string short_key = "AAECAwQFBgcICQoLDA0ODw==";  // 16 bytes
  put_file(key_file(), short_key);
  auto keys = load_or_create_field_keys(location());
  ASSERT_TRUE(keys.ok()) << keys.error();
  EXPECT_EQ(file_text(key_file()), field_key_text(keys->keys.current));
  std::vector<std::string> aside;
  for (const auto& name : names_in(key_file().parent_path())) {
    if (name.starts_with(".field-key.rejected-")) aside.push_back(name);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(file_text(key_file().parent_path() / aside[0]), short_key);
}

TEST_F(KeyFileFallbackTest, FolderErrors) {
  // Looking for a key below a plain file counts as finding none, so the lookup goes on to create a
  // key and fails only when it makes the folder.
  put_file(dir_.path() / "data", "a file where the folder should be");
  auto keys = load_or_create_field_keys(location());
  ASSERT_FALSE(keys.ok());
  EXPECT_EQ(keys.error(), "Failed to create app_data_dir: Not a directory");

  // A default location has neither a folder nor a credential store, so there is nowhere to keep a
  // key.
  auto unknown = load_or_create_field_keys(FieldKeyLocation{});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Failed to resolve app_data_dir: the data folder is not known");
}

TEST_F(KeyFileFallbackTest, AdoptionKeepsEveryEarlierKey) {
  auto before = load_or_create_field_keys(location());
  ASSERT_TRUE(before.ok());
  FieldKeys incoming{key_of(100), {}};
  incoming.previous.push_back(key_of(50));
  auto adopted = adopt_field_keys(location(), std::move(incoming));
  ASSERT_TRUE(adopted.ok()) << adopted.error();
  EXPECT_EQ(adopted->kind, KeyStorageKind::kFileFallback);
  EXPECT_EQ(file_text(key_file()), field_key_text(key_of(100)));

  auto later = load_or_create_field_keys(location());
  ASSERT_TRUE(later.ok());
  EXPECT_TRUE(later->keys.current == key_of(100));
  // Adoption lists the keys it found stored ahead of incoming.previous, and the order survives the
  // file: first the replaced key, then key_of(50).
  ASSERT_EQ(later->keys.previous.size(), 2u);
  EXPECT_TRUE(later->keys.previous[0] == before->keys.current);
  EXPECT_TRUE(later->keys.previous[1] == key_of(50));
}

TEST_F(KeyFileFallbackTest, CacheReportsWhereTheKeyWasFoundOnEveryCall) {
  FieldKeyCache cache;
  // The first round creates the key and the next two are answered from the cache, which must still
  // name the file as the place.
  for (int i = 0; i < 3; ++i) {
    auto keys = cache.get_or_create(location());
    ASSERT_TRUE(keys.ok()) << keys.error();
    EXPECT_EQ(key_storage_text(keys->kind), "file_fallback");
  }
}

// A Secret Service on the session bus, as scripts/with-keyring.sh starts one. Every test uses a
// service name of its own, so parallel test processes never share an entry.
class SecretServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test processes running side by side, and the counter separates
    // tests within one process.
    entry_ = {
        "com.orvelline.pos.test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++),
        kKeyringAccount};
    // Nothing is stored under this new name, so a usable service answers that the entry is
    // missing; only kUnavailable skips the test.
    SecretRead probe = client_.read(entry_);
    if (probe.outcome == Outcome::kUnavailable) {
      GTEST_SKIP() << "no usable Secret Service on the session bus (" << probe.reason
                   << "); scripts/test-all.sh runs these under scripts/with-keyring.sh";
    }
  }
  // Runs after a skipped SetUp too, and a test that stores no earlier keys leaves the second entry
  // absent, so the results of erase are ignored.
  void TearDown() override {
    (void)client_.erase(entry_);
    (void)client_.erase(previous_keys_entry(entry_));
  }
  FieldKeyLocation with_keyring() const { return {dir_.path(), entry_, std::chrono::seconds(5)}; }
  FieldKeyLocation without_keyring() const { return {dir_.path(), std::nullopt}; }
  std::filesystem::path key_file() const { return dir_.path() / kKeyFileName; }
  std::string keyring_text(const KeyringEntry& entry) const {
    SecretRead read = client_.read(entry);
    return read.outcome == Outcome::kFound ? read.secret : "(none)";
  }

  testing::TempDir dir_;
  KeyringEntry entry_;
  SecretServiceClient client_{std::chrono::seconds(5)};
};

TEST_F(SecretServiceTest, CreatesTheKeyInTheStoreAndFindsItInLaterProcesses) {
  FieldKeyCache first_process;
  auto created = first_process.get_or_create(with_keyring());
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(key_storage_text(created->kind), "keyring");
  EXPECT_EQ(keyring_text(entry_), field_key_text(created->keys->current));
  EXPECT_FALSE(std::filesystem::exists(key_file())) << "no fallback file when the store works";

  auto cached = first_process.get_or_create(with_keyring());
  ASSERT_TRUE(cached.ok());
  EXPECT_EQ(key_storage_text(cached->kind), "keyring") << "where it was found, not \"cached\"";

  // An empty cache has to read the store, so equal keys below prove that the key was stored and
  // not merely remembered.
  FieldKeyCache next_process;
  auto found = next_process.get_or_create(with_keyring());
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(key_storage_text(found->kind), "keyring");
  EXPECT_TRUE(found->keys->current == created->keys->current);
}

// A run without a Secret Service created the key in the file and sealed with it; the next run
// with the store adopts that key instead of making a second one, and keeps the file.
TEST_F(SecretServiceTest, AdoptsTheFileKeyOfAnEarlierRun) {
  FieldKeyCache run_without_store;
  FieldKeyAccess file_run{without_keyring(), &run_without_store};
  auto sealed = encrypt_field(file_run, "PAN ABCDE1234F");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  EXPECT_EQ(*get_key_storage_status(file_run), "file_fallback");
  const std::string file_key = file_text(key_file());

  // With the first cache the lookup would be answered from memory as "file_fallback" and never
  // reach the store.
  FieldKeyCache run_with_store;
  FieldKeyAccess keyring_run{with_keyring(), &run_with_store};
  // This lookup is what copies the file's key into the store: load_field_keys creates no key, but
  // it does adopt one found in the file.
  EXPECT_EQ(*get_key_storage_status(keyring_run), "keyring");
  EXPECT_EQ(keyring_text(entry_), file_key);
  EXPECT_EQ(file_text(key_file()), file_key) << "the file is kept";
  auto opened = decrypt_field(keyring_run, *sealed);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(*opened, "PAN ABCDE1234F");
}

// Store and file hold different keys (a file from before adoption existed): the store's key
// seals, and what either key sealed opens.
TEST_F(SecretServiceTest, KeysSplitBetweenStoreAndFileBothOpen) {
  // Both places are written directly, since a lookup in between would bring the keys together.
  ASSERT_TRUE(client_.write(entry_, "test", field_key_text(key_of(1))).ok());
  ASSERT_TRUE(write_key_file(dir_.path(), key_of(2)).ok());
  auto under_store = encrypt_value(key_of(1), "from the store's run");
  auto under_file = encrypt_value(key_of(2), "from the file's run");

  FieldKeyCache cache;
  FieldKeyAccess access{with_keyring(), &cache};
  EXPECT_EQ(*get_key_storage_status(access), "keyring");
  EXPECT_EQ(*decrypt_field(access, *under_store), "from the store's run");
  // The file's key is not current here; it opens the text because resolve adds it to the earlier
  // keys.
  EXPECT_EQ(*decrypt_field(access, *under_file), "from the file's run");
  auto sealed = encrypt_field(access, "new");
  // decrypt_value tries just the one key it is given, so success proves that the new text was
  // sealed under the store's key.
  EXPECT_EQ(*decrypt_value(key_of(1), *sealed), "new");
}

TEST_F(SecretServiceTest, SecretThatIsNoKeyIsReplaced) {
  // Decodes to 16 bytes, so field_key_from_text gives no key. The store did answer, so a new key
  // may be written over the entry.
  ASSERT_TRUE(client_.write(entry_, "test", "AAECAwQFBgcICQoLDA0ODw==").ok());
  auto keys = load_or_create_field_keys(with_keyring());
  ASSERT_TRUE(keys.ok()) << keys.error();
  EXPECT_EQ(keys->kind, KeyStorageKind::kKeyring);
  EXPECT_EQ(keyring_text(entry_), field_key_text(keys->keys.current));
}

TEST_F(SecretServiceTest, AdoptionWritesStoreAndExistingFile) {
  ASSERT_TRUE(client_.write(entry_, "test", field_key_text(key_of(1))).ok());
  ASSERT_TRUE(write_key_file(dir_.path(), key_of(1)).ok());
  auto adopted = adopt_field_keys(with_keyring(), FieldKeys{key_of(9), {}});
  ASSERT_TRUE(adopted.ok()) << adopted.error();
  EXPECT_EQ(adopted->kind, KeyStorageKind::kKeyring);
  EXPECT_EQ(keyring_text(entry_), field_key_text(key_of(9)));
  // Store and file both held key_of(1), and distinct_previous reduces the two copies to one line.
  EXPECT_EQ(keyring_text(previous_keys_entry(entry_)), field_key_text(key_of(1)) + "\n");
  // The store took the key, yet the file is rewritten too because it existed; otherwise a later
  // run without the store would seal under key_of(1).
  EXPECT_EQ(file_text(key_file()), field_key_text(key_of(9)));
  EXPECT_EQ(file_text(dir_.path() / kPreviousKeysFileName), field_key_text(key_of(1)) + "\n");

  auto later = load_or_create_field_keys(with_keyring());
  ASSERT_TRUE(later.ok());
  EXPECT_TRUE(later->keys.current == key_of(9));
  // The lookup gathers key_of(1) from both lists and key_of(9) from the key file. The repeat and
  // the current key drop out, which leaves one.
  ASSERT_EQ(later->keys.previous.size(), 1u);
  EXPECT_TRUE(later->keys.previous[0] == key_of(1));
}

// A bus that never answers (or none at all) must not hold the program: the lookup gives up after
// its timeout and the key goes to the file. The lookup runs in a child process (this test binary
// started again), since the bus address is read once per process.
constexpr char kChildVariable[] = "ORVELLINE_UNREACHABLE_BUS_DATA_DIR";

// In the child, the lookup runs before any test and ends the process with its outcome:
// 0 when the key went to the fallback file, 1 otherwise.
const int kUnreachableBusChild = [] {
  const char* data_dir = std::getenv(kChildVariable);
  // In an ordinary run the variable is unset, and the tests start as usual.
  if (data_dir == nullptr) return 0;
  FieldKeyLocation location{data_dir,
                            KeyringEntry{"com.orvelline.pos.test-unreachable", "field-key"},
                            std::chrono::milliseconds(500)};
  auto keys = load_or_create_field_keys(location);
  // The reported kind alone is not enough: the key file must also be in the folder the parent
  // passed.
  const bool fell_back = keys.ok() && keys->kind == KeyStorageKind::kFileFallback &&
                         std::filesystem::exists(std::filesystem::path(data_dir) / kKeyFileName);
  if (!keys.ok()) std::fprintf(stderr, "lookup failed: %s\n", keys.error().c_str());
  // Ends the child before main. If it returned, the child would run the tests itself and start
  // further children.
  std::_Exit(fell_back ? 0 : 1);
}();

class UnreachableBusTest : public ::testing::Test {
 protected:
  int run_child(const std::string& bus_address) {
    // The link names the running binary whatever the working directory or argv[0] is.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> env_texts = {
        std::string(kChildVariable) + "=" + dir_.path().string(),
        "DBUS_SESSION_BUS_ADDRESS=" + bus_address,
    };
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      // Drops the inherited values of the two variables set above, so that each name occurs once
      // and the child cannot pick up the real bus address.
      if (!entry.starts_with("DBUS_SESSION_BUS_ADDRESS=") && !entry.starts_with(kChildVariable)) {
        env_texts.emplace_back(entry);
      }
    }
    // The pointers are taken only once env_texts is complete, as adding a string could move the
    // others and leave the pointers dangling.
    std::vector<char*> env;
    for (auto& text : env_texts) env.push_back(text.data());
    // posix_spawn finds the end of the environment, as of argv, by a null pointer.
    env.push_back(nullptr);
    std::string arg0 = self;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that could not start or was killed by a signal gives -1, so neither passes for the 0
    // of a successful fallback.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testing::TempDir dir_;
};

TEST_F(UnreachableBusTest, BusThatNeverAnswersFallsBackToTheFile) {
  // A socket that takes connections into its backlog and never says a word.
  const auto socket_path = dir_.path() / "silent-bus";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  // The listener stays open until the child has ended. Closed earlier, it would refuse the
  // connection, and the timeout would not be tested.
  EXPECT_EQ(run_child("unix:path=" + socket_path.string()), 0);
  ::close(listener);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / kKeyFileName));
}

TEST_F(UnreachableBusTest, NoBusFallsBackToTheFile) {
  // Nothing listens at this path, so the connection fails at once; this covers the refusal where
  // the test above covers the silence.
  EXPECT_EQ(run_child("unix:path=" + (dir_.path() / "no-such-bus").string()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / kKeyFileName));
}

}  // namespace
}  // namespace orvelline
