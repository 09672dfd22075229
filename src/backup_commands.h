// The backup commands the page calls: db_backup_to, backup_create, backup_verify, backup_restore.
#pragma once

#include "backup_operations.h"
#include "dispatcher.h"
#include "host_commands.h"

namespace orvelline {

void register_backup_commands(Dispatcher& dispatcher, const BackupEnvironment& environment);
// The program's: its database, its data folder and the process's field-key cache. Also sweeps
// the staged images an interrupted restore left behind.
void register_backup_commands(Dispatcher& dispatcher, const HostEnvironment& environment);

}  // namespace orvelline
