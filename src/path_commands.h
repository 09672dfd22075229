// The path commands the page uses to build file names: the base folders by name, and joining and
// taking apart paths. They read no file and touch nothing.
#pragma once

#include "base_folders.h"
#include "dispatcher.h"

namespace orvelline {

void register_path_commands(Dispatcher& dispatcher, const BaseFolders& folders);

}  // namespace orvelline
