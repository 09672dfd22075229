// Registers the program's own commands that live in the core.
#pragma once

#include <filesystem>

#include "db_state.h"
#include "dispatcher.h"
#include "fs_scope.h"

namespace orvelline {

// What the bodies need of the running program (the "application handle").
struct HostEnvironment {
  DbState* db = nullptr;
  std::filesystem::path data_dir;   // database and key file
  std::filesystem::path cache_dir;  // temporary files of one command
  // Where the page may have files written and read (backups included); null in tools.
  const FsScope* scope = nullptr;
};

void register_sql_commands(Dispatcher& dispatcher, DbState& db);

// Every command of the core: SQL now, crypto and backups as they are added.
void register_core_commands(Dispatcher& dispatcher, const HostEnvironment& environment);

}  // namespace orvelline
