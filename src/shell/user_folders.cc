/*
 * Collects the desktop user's standard folders from GLib and combines them with the data and cache
 * folders the caller has chosen.
 */
#include "shell/user_folders.h"

#include <glib.h>

#include <optional>

#include "app_paths.h"

namespace orvelline::shell {
namespace {

// GLib returns null for a folder that is not configured, and building a path from null would be
// undefined behaviour.
std::optional<std::filesystem::path> special_folder(GUserDirectory which) {
  const char* folder = g_get_user_special_dir(which);
  if (folder == nullptr) return std::nullopt;
  return std::filesystem::path(folder);
}

}  // namespace

BaseFolders desktop_base_folders(const std::filesystem::path& data_dir,
                                 const std::filesystem::path& cache_dir) {
  const std::filesystem::path home = g_get_home_dir();
  auto config_dir = app_config_dir();
  // The values are matched by position and several share a type, so two swapped entries would
  // still compile. Without a config folder from the app, the one under ".config" in the home
  // folder is used.
  return BaseFolders(BaseFolderInputs{
      home,
      config_dir ? *config_dir : home / ".config" / kAppIdentifier,
      data_dir,
      cache_dir,
      special_folder(G_USER_DIRECTORY_DOCUMENTS),
      special_folder(G_USER_DIRECTORY_DOWNLOAD),
      special_folder(G_USER_DIRECTORY_DESKTOP),
      g_get_tmp_dir(),
  });
}

}  // namespace orvelline::shell
