// One worker thread that runs command bodies one at a time, in the order they were submitted,
// so a long body (a backup's key derivation, a large query) never holds the window.
#pragma once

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
  using Job = std::function<Result<CommandValue>()>;
  // Called on the worker thread with the job's answer; the caller moves it to its own loop.
  using Completion = std::function<void(Result<CommandValue>)>;

  CommandQueue();
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void submit(Job job, Completion done);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Job, Completion>> pending_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace orvelline
