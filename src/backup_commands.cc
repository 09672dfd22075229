/*
 * Connects four backup commands to the functions that do the work. Each handler reads its
 * arguments, passes on the first error it meets, and otherwise turns the outcome into a command
 * value: null, JSON or what the restore returned. All four are registered for the backup worker
 * thread. The second overload builds the environment they share from the host's and then calls the
 * first.
 */
#include "backup_commands.h"

#include "backup_restore.h"
#include "command_args.h"

namespace orvelline {
namespace {

// Carries either outcome over to the type the handlers return: the error text, or a copy of the
// JSON.
Result<CommandValue> answer(const Result<nlohmann::ordered_json>& result) {
  if (!result) return Error{result.error()};
  return *result;
}

struct PathAndPassphrase {
  std::string path;
  std::string passphrase;
};

// The path's key is a parameter because creating names it "destPath" while verifying and restoring
// name it "sourcePath". The path is read first, so when both are missing the error is about the
// path.
Result<PathAndPassphrase> path_and_passphrase(const char* command, const char* path_key,
                                              const nlohmann::json& args) {
  CommandArgs in(command, args);
  auto path = in.text(path_key);
  if (!path) return Error{path.error()};
  auto passphrase = in.text("passphrase");
  if (!passphrase) return Error{passphrase.error()};
  return PathAndPassphrase{std::move(*path), std::move(*passphrase)};
}

}  // namespace

// Each handler captures the environment by value because it runs after this call has ended, and
// the overload below passes a temporary. The copy still holds a plain pointer to the database,
// which must therefore outlive the dispatcher's handlers.
void register_backup_commands(Dispatcher& dispatcher, const BackupEnvironment& environment) {
  dispatcher.add("db_backup_to",
                 {CommandThread::kBackupWorker,
                  [environment](const nlohmann::json& args) -> Result<CommandValue> {
                    auto path = CommandArgs("db_backup_to", args).text("path");
                    if (!path) return Error{path.error()};
                    auto copied = backup_to_plain_copy(environment, *path);
                    if (!copied) return Error{copied.error()};
                    // There is nothing to report beyond success, so the page gets null.
                    return CommandValue(nullptr);
                  }});
  dispatcher.add("backup_create",
                 {CommandThread::kBackupWorker,
                  [environment](const nlohmann::json& args) -> Result<CommandValue> {
                    auto in = path_and_passphrase("backup_create", "destPath", args);
                    if (!in) return Error{in.error()};
                    // Comes after the check above, since in->passphrase exists only on success,
                    // and before the work, so that its scope covers the failing returns too.
                    WipeOnExit wipe(in->passphrase);
                    auto info = create_backup(environment, in->path, in->passphrase);
                    if (!info) return Error{info.error()};
                    return answer(info->to_json());
                  }});
  dispatcher.add("backup_verify",
                 {CommandThread::kBackupWorker,
                  [environment](const nlohmann::json& args) -> Result<CommandValue> {
                    auto in = path_and_passphrase("backup_verify", "sourcePath", args);
                    if (!in) return Error{in.error()};
                    WipeOnExit wipe(in->passphrase);
                    // verify_backup receives no environment, unlike the calls behind the other
                    // three commands, so the path has to be checked here before it is passed on.
                    auto allowed = backup_path_for_page(environment, "backup_verify", in->path);
                    if (!allowed) return Error{allowed.error()};
                    auto verification = verify_backup(in->path, in->passphrase);
                    if (!verification) return Error{verification.error()};
                    return answer(verification->to_json());
                  }});
  dispatcher.add("backup_restore",
                 {CommandThread::kBackupWorker,
                  [environment](const nlohmann::json& args) -> Result<CommandValue> {
                    auto in = path_and_passphrase("backup_restore", "sourcePath", args);
                    if (!in) return Error{in.error()};
                    WipeOnExit wipe(in->passphrase);
                    auto safety_copy = restore_backup(environment, in->path, in->passphrase);
                    if (!safety_copy) return Error{safety_copy.error()};
                    // Hands the page what restore_backup returned on success, the safety copy, in
                    // place of a JSON record.
                    return CommandValue(*safety_copy);
                  }});
}

void register_backup_commands(Dispatcher& dispatcher, const HostEnvironment& environment) {
  // Runs before the handlers exist, so no restore started through them can have an image in the
  // data folder yet. Sweeping later could meet one in use.
  sweep_stale_restore_images(environment.data_dir);
  register_backup_commands(
      dispatcher,
      BackupEnvironment{environment.db, environment.data_dir,
                        FieldKeyAccess::for_program(environment.data_dir), environment.scope});
}

}  // namespace orvelline
