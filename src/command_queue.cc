/*
 * Runs submitted jobs on one worker thread, where `submit` appends under the mutex and `work`
 * takes from the front. Destruction finishes the queued jobs before joining.
 */
#include "command_queue.h"

namespace orvelline {

// `worker_` is the last member declared, so the mutex, conditions and flags exist before the
// thread uses them.
CommandQueue::CommandQueue() : worker_([this] { work(); }) {}

CommandQueue::~CommandQueue() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void CommandQueue::submit(Job job, Completion done) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    pending_.emplace_back(std::move(job), std::move(done));
  }
  wake_.notify_one();
}

void CommandQueue::work() {
  for (;;) {
    std::pair<Job, Completion> next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, and everything submitted has been answered
      // Removing the job and setting `busy_` under one lock keeps `drain` from seeing an idle
      // queue in between.
      next = std::move(pending_.front());
      pending_.pop_front();
      busy_ = true;
    }
    Result<CommandAnswer> answer = Error{"Command failed: no answer"};
    try {
      answer = next.first();
    } catch (const std::exception& e) {
      answer = Error{std::string("Command failed: ") + e.what()};
    }
    // Runs unlocked, so a completion may submit; `busy_` is still set, so `drain` waits for
    // completions too.
    next.second(std::move(answer));
    {
      std::lock_guard<std::mutex> guard(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

bool CommandQueue::drain(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return !busy_ && pending_.empty(); });
}

}  // namespace orvelline
