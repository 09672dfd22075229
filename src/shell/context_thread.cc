/*
 * Runs create_context() on a joinable thread with a bigger stack while the caller waits, so the
 * result comes back as from a plain call, and a failure to start the thread stays apart from a
 * failure to build the context.
 */
#include "shell/context_thread.h"

#include <pthread.h>

#include <cstring>

namespace orvelline::shell {
namespace {

constexpr std::size_t kContextStackBytes = std::size_t{8} * 1024 * 1024;

void* build_context(void* outcome) {
  static_cast<ContextOutcome*>(outcome)->context = create_context();
  return nullptr;
}

std::string thread_error(const char* step, int code) {
  return std::string("unable to create thread with 8MiB stack: ") + step + ": " +
         std::strerror(code);
}

}  // namespace

ContextOutcome create_context_on_context_thread() {
  ContextOutcome outcome;
  pthread_attr_t attributes{};
  if (int code = pthread_attr_init(&attributes); code != 0) {
    outcome.thread_failure = thread_error("pthread_attr_init", code);
    return outcome;
  }
  pthread_t thread{};
  int code = pthread_attr_setstacksize(&attributes, kContextStackBytes);
  // The thread writes straight into this local, which holds only because the join below comes
  // before the return.
  if (code == 0) code = pthread_create(&thread, &attributes, build_context, &outcome);
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    outcome.thread_failure = thread_error("pthread_create", code);
    return outcome;
  }
  pthread_join(thread, nullptr);
  return outcome;
}

}  // namespace orvelline::shell
