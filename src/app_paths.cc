/*
 * Works out the per-user folders from the environment afresh on each call; it neither creates them
 * nor checks that they exist.
 */
#include "app_paths.h"

#include <cstdlib>

namespace orvelline {
namespace {

// An XDG variable counts only when it holds an absolute path; otherwise HOME's default applies.
Result<std::filesystem::path> base_dir(const char* variable, const char* home_default) {
  // An empty value fails the '/' test as well, so unset, empty and relative values all fall
  // through to HOME.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return std::filesystem::path(value);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return Error{std::string("neither ") + variable + " nor HOME names an absolute folder"};
  }
  return std::filesystem::path(home) / home_default;
}

Result<std::filesystem::path> app_dir(const char* variable, const char* home_default) {
  auto base = base_dir(variable, home_default);
  if (!base) return base;
  // With XDG_DATA_HOME unset and HOME "/home/shop", the data folder is
  // "/home/shop/.local/share/com.orvelline.pos".
  return *base / kAppIdentifier;
}

}  // namespace

Result<std::filesystem::path> app_data_dir() { return app_dir("XDG_DATA_HOME", ".local/share"); }
Result<std::filesystem::path> app_cache_dir() { return app_dir("XDG_CACHE_HOME", ".cache"); }
Result<std::filesystem::path> app_config_dir() { return app_dir("XDG_CONFIG_HOME", ".config"); }

}  // namespace orvelline
