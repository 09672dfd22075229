// One worker thread that runs command bodies one at a time, in the order they were submitted,
// so a long body (a backup's key derivation, a large query) never holds the window.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "dispatcher.h"
#include "result.h"

namespace orvelline {

class CommandQueue {
 public:
  using Job = std::function<Result<CommandAnswer>()>;
  // Called on the worker thread with the job's answer; the caller moves it to its own loop.
  using Completion = std::function<void(Result<CommandAnswer>)>;

  CommandQueue();
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void submit(Job job, Completion done);

  // Waits up to `limit` for every submitted job to end. False when one is still running; the
  // queue must then not be destroyed (its thread still runs).
  bool drain(std::chrono::milliseconds limit);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Job, Completion>> pending_;
  bool stopping_ = false;
  bool busy_ = false;
  std::condition_variable idle_;
  std::thread worker_;
};

}  // namespace orvelline
