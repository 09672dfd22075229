// "launch_installer" {path, sha256, signature}: hands a downloaded update package to the system's
// program for that kind of file (the package installer), started in a session of its own so it
// outlives this process, then ends the program about 600 ms after answering null, as closing the
// window would.
//
// Only the program's own package is handed over: a regular file directly in the Downloads folder
// named "orvelline_<version>_amd64.deb" whose SHA-256 digest, computed again just before the
// hand-off, is the `sha256` the page verified, and whose release signature (minisign, Ed25519)
// verifies against the key this build trusts; a build without that key refuses every update.
// Anything else is refused with "Failed to launch installer: {why}", nothing starts and the
// program keeps running.
#pragma once

#include <functional>
#include <string>

#include "base_folders.h"
#include "dispatcher.h"

namespace orvelline::shell {

inline constexpr unsigned kInstallerExitDelayMs = 600;

struct InstallerEnvironment {
  const BaseFolders* folders = nullptr;
  // The release key's public half (minisign's key line); empty in builds that take no updates.
  std::string updater_public_key;
  // Ends the program with exit code 0; called on the main loop.
  std::function<void()> exit;
};

void register_installer_command(Dispatcher& dispatcher, const InstallerEnvironment& environment);

}  // namespace orvelline::shell
