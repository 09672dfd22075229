// The page's command bridge: `window.__ORVELLINE__.invoke(command, args)` reaches the
// dispatcher through a script-message handler that answers, and the answer comes back as a
// resolved Promise or a rejection with the plain error text.
//
// Only the page's main frame is answered: its bridge script signs every message with a key of
// this run, which no other frame has.
//
// Every request goes through the one command queue, one at a time, in the order the page sent
// it, and every answer goes back on the GTK main loop in that order. Commands marked kWorker run
// on the queue's worker thread; commands marked kMainLoop run on the main loop when their turn
// comes, while the worker waits for them. A main-loop command learns the web view that called it
// from `calling_view()`.
#pragma once

#include <webkit2/webkit2.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "command_queue.h"
#include "dispatcher.h"
#include "shell/glib_handles.h"

namespace orvelline::shell {

class CommandBridge {
 public:
  // Decides, before a command is looked up, whether the page may run it at all (the window's
  // grant of plugin commands); a refusal is the answer.
  using Admission = std::function<Status(std::string_view command)>;

  // `queue` runs the kWorker and kMainLoop commands in order; `backup_queue` the kBackupWorker
  // ones, in order among themselves.
  CommandBridge(const Dispatcher& dispatcher, CommandQueue& queue, CommandQueue& backup_queue,
                Admission admit = {});
  // Call once the main loop has ended and before the queue goes: a main-loop command still
  // waiting for its turn is answered as not run.
  ~CommandBridge();
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;

  // A content manager for a new web view: the bridge script runs at the start of every document
  // and the answering handler is registered.
  GObjectPtr<WebKitUserContentManager> new_content_manager() const;

  // Answers the requests that `view` posts through its content manager (the one made above). Only
  // a page of the origin "orvelline://app" is answered; any other is refused.
  void serve(WebKitWebView* view);

  // While a kMainLoop command runs: the web view whose page called it. Null otherwise.
  WebKitWebView* calling_view() const { return calling_view_; }

 private:
  struct PendingRequest;
  // Shared with the worker's jobs, which may outlive the bridge while the queue drains.
  struct MainLoopGate {
    std::mutex mutex;
    std::condition_variable settled;
    bool closing = false;
  };

  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer view);
  void handle(WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply);
  static Result<CommandAnswer> take_main_loop_turn(CommandBridge* bridge, const Command& command,
                                                   PendingRequest& request, const std::string& name,
                                                   const std::shared_ptr<MainLoopGate>& gate);
  Result<CommandAnswer> run_on_main_loop(const Command& command, PendingRequest& request);

  const Dispatcher& dispatcher_;
  CommandQueue& queue_;
  CommandQueue& backup_queue_;
  // Known only to the bridge script of the top frame: a frame inside the page (an iframe) can
  // post to the handler but cannot sign its messages with it.
  std::string frame_key_;
  Admission admit_;
  WebKitWebView* calling_view_ = nullptr;
  std::shared_ptr<MainLoopGate> gate_;
};

}  // namespace orvelline::shell
