// Bringing the running program forward. The program that holds the data folder's lock
// (data_folder_lock.h, which is what keeps a second program off the database) listens on a Unix
// socket whose name derives from the folder's canonical path; a second launch for the same folder
// connects to it, which asks the first to bring its window to the front, and then ends. Launches
// with other data folders (tests with a HOME of their own) run side by side.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "result.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {

class SingleInstance {
 public:
  // This process now holds the folder.
  static Result<std::unique_ptr<SingleInstance>> claim(const std::filesystem::path& data_dir);

  // Whether another process already holds the folder; when it does, it has been asked to
  // bring its window to the front.
  static bool hand_over_to_running(const std::filesystem::path& data_dir);

  // Runs on the main loop each time another launch for the same folder starts.
  void on_second_launch(std::function<void()> action) { on_second_launch_ = std::move(action); }

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  explicit SingleInstance(GObjectPtr<GSocketService> service);
  static gboolean on_incoming(GSocketService*, GSocketConnection*, GObject*, gpointer self);

  GObjectPtr<GSocketService> service_;
  std::function<void()> on_second_launch_;
};

}  // namespace orvelline::shell
