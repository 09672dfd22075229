// "launch_installer" {path, sha256, signature}: hands a downloaded update package to the system's
// program for that kind of file (the package installer), started in a session of its own so it
// outlives this process, then ends the program about 600 ms after answering null, as closing the
// window would.
//
// Only the program's own package is handed over: a regular file directly in the Downloads folder
// named "orvelline_<version>_amd64.deb", copied once into the program's private folder, whose
// copy has the SHA-256 digest the page verified (`sha256`) and a release signature (minisign,
// Ed25519) that verifies against the key this build trusts; a build without that key refuses
// every update. The system's installer gets that copy, never the file the page can still write.
// Anything else is refused with "Failed to launch installer: {why}", nothing starts and the
// program keeps running.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base_folders.h"
#include "dispatcher.h"

namespace orvelline::shell {

inline constexpr unsigned kInstallerExitDelayMs = 600;

struct InstallerEnvironment {
  const BaseFolders* folders = nullptr;
  // Where the verified copies of packages go: the program's own, closed to the page.
  std::filesystem::path private_folder;
  // The release key's public half (minisign's key line); empty in builds that take no updates.
  std::string updater_public_key;
  // Ends the program with exit code 0; called on the main loop.
  std::function<void()> exit;
};

void register_installer_command(Dispatcher& dispatcher, const InstallerEnvironment& environment);

}  // namespace orvelline::shell
