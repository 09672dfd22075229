// The opener plugin: addresses and files handed to the system's handler.
//
// "plugin:opener|open_url" {url} opens an address the grant's address scope allows (mailto, tel,
//   http, https); anything else is refused.
// "plugin:opener|open_path" {path} opens a folder or a document the file scope allows (or the
//   user picked) with its usual program; programs, scripts, packages and anything marked
//   executable are refused (opener_files.h), so the page cannot start a program through it.
// "plugin:opener|reveal_item_in_dir" {path} shows the file selected in the desktop's file manager,
//   or opens its folder where no file manager answers.
#pragma once

#include "capabilities.h"
#include "dispatcher.h"
#include "fs_scope.h"

namespace orvelline::shell {

struct OpenerEnvironment {
  const Capability* capability = nullptr;
  const FsScope* scope = nullptr;
};

void register_opener_commands(Dispatcher& dispatcher, const OpenerEnvironment& environment);

}  // namespace orvelline::shell
