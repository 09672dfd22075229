#include "shell/command_bridge.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app_address.h"
#include "bridge_protocol.h"
#include "crypto/openssl_support.h"

namespace orvelline::shell {

// One request on its way: what it asked, whom to answer, and the view that asked.
struct CommandBridge::PendingRequest {
  PendingRequest(BridgeRequest asked, WebKitScriptMessageReply* reply_to, JSCContext* js,
                 WebKitWebView* view)
      : request(std::move(asked)),
        reply(webkit_script_message_reply_ref(reply_to)),
        script_context(ref_object(js)),
        caller(view) {}

  // Must run on the main loop; `text` is bridge_answer_text's.
  void answer(const std::string& text) {
    GObjectPtr<JSCValue> value(jsc_value_new_string(script_context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply.get(), value.get());
  }

  BridgeRequest request;
  ScriptReplyPtr reply;
  GObjectPtr<JSCContext> script_context;
  WeakRef<WebKitWebView> caller;
};

namespace {

constexpr char kBridgeKey[] = "orvelline-command-bridge";

// Runs `task` on the GTK main loop and destroys it there. Tasks posted at the same priority run
// in the order they were posted, which keeps the answers in the order of the requests.
template <class Task>
void post_to_main_loop(Task task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

void refuse(WebKitScriptMessageReply* reply, JSCValue* message, const std::string& text) {
  const std::string answer = bridge_answer_text(Error{text});
  GObjectPtr<JSCValue> value(jsc_value_new_string(jsc_value_get_context(message), answer.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

namespace {

std::string new_frame_key() {
  std::uint8_t random[16];
  if (!fill_random(random, sizeof random)) return {};
  std::string key;
  for (std::uint8_t byte : random) {
    key += "0123456789abcdef"[byte >> 4];
    key += "0123456789abcdef"[byte & 15];
  }
  return key;
}

}  // namespace

CommandBridge::CommandBridge(const Dispatcher& dispatcher, CommandQueue& queue,
                             CommandQueue& backup_queue, Admission admit)
    : dispatcher_(dispatcher),
      queue_(queue),
      backup_queue_(backup_queue),
      frame_key_(new_frame_key()),
      admit_(std::move(admit)),
      gate_(std::make_shared<MainLoopGate>()) {}

GObjectPtr<WebKitUserContentManager> CommandBridge::new_content_manager() const {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  const std::string source = bridge_user_script(frame_key_);
  UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                              nullptr));
  webkit_user_content_manager_add_script(manager.get(), script.get());
  return manager;
}

void CommandBridge::serve(WebKitWebView* view) {
  g_object_set_data(G_OBJECT(view), kBridgeKey, this);
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  const std::string signal =
      std::string("script-message-with-reply-received::") + kBridgeHandlerName;
  // Connected to the view's lifetime: no message reaches a view that is gone.
  g_signal_connect_object(manager, signal.c_str(), G_CALLBACK(on_message), view, G_CONNECT_DEFAULT);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, kBridgeHandlerName, nullptr);
}

gboolean CommandBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                   WebKitScriptMessageReply* reply, gpointer view) {
  auto* bridge = static_cast<CommandBridge*>(g_object_get_data(G_OBJECT(view), kBridgeKey));
  bridge->handle(WEBKIT_WEB_VIEW(view), message, reply);
  return TRUE;
}

void CommandBridge::handle(WebKitWebView* view, JSCValue* message,
                           WebKitScriptMessageReply* reply) {
  GCharPtr message_json(jsc_value_to_json(message, 0));
  auto request = parse_bridge_request(message_json != nullptr ? message_json.get() : "");
  if (!request) {
    refuse(reply, message, request.error());
    return;
  }
  // The page's own origin only: a page that got into the view by any other road gets nothing.
  const char* page = webkit_web_view_get_uri(view);
  if (page == nullptr || !is_app_address(page)) {
    refuse(reply, message,
           "Command " + request->command + " refused: the page " +
               (page != nullptr ? page : "(none)") + " is not the program's own page");
    return;
  }
  if (frame_key_.empty() || request->frame_key != frame_key_) {
    refuse(reply, message,
           "Command " + request->command +
               " refused: the message did not come from the page's main frame");
    return;
  }
  if (admit_) {
    if (auto admitted = admit_(request->command); !admitted) {
      refuse(reply, message, admitted.error());
      return;
    }
  }
  const Command* command = dispatcher_.find(request->command);
  if (command == nullptr) {
    refuse(reply, message, Dispatcher::not_found_text(request->command));
    return;
  }
  // The request's WebKit handles are let go on the main loop only: the worker side holds a copy
  // of the arguments and a plain pointer, and the main-loop task that answers owns the request.
  auto* pending =
      new PendingRequest(std::move(request.value()), reply, jsc_value_get_context(message), view);
  // Called on the worker, which writes the answer's text there: a large answer takes a while to
  // write, and the window must not wait for it.
  auto answer_on_main_loop = [pending](const Result<CommandAnswer>& answer) {
    post_to_main_loop([owned = std::unique_ptr<PendingRequest>(pending),
                       text = bridge_answer_text(answer)] { owned->answer(text); });
  };
  if (command->thread == CommandThread::kBackupWorker) {
    backup_queue_.submit(
        [command, args = pending->request.args] { return Dispatcher::run(*command, args); },
        std::move(answer_on_main_loop));
  } else if (command->thread == CommandThread::kWorker) {
    queue_.submit(
        [command, args = pending->request.args] { return Dispatcher::run(*command, args); },
        std::move(answer_on_main_loop));
  } else {
    queue_.submit(
        [bridge = this, command, pending, name = pending->request.command, gate = gate_] {
          return take_main_loop_turn(bridge, *command, *pending, name, gate);
        },
        std::move(answer_on_main_loop));
  }
}

// On the worker: hands the body to the main loop and waits for it, so the body runs after every
// earlier request was answered and nothing later starts before it ends, even when it runs a
// loop of its own (a modal dialog). Static, and `bridge` is used on the main loop only: while
// the queue drains at the end, the bridge is already gone.
Result<CommandAnswer> CommandBridge::take_main_loop_turn(
    CommandBridge* bridge, const Command& command, PendingRequest& request, const std::string& name,
    const std::shared_ptr<MainLoopGate>& gate) {
  auto outcome = std::make_shared<std::optional<Result<CommandAnswer>>>();
  post_to_main_loop([bridge, &command, &request, gate, outcome] {
    Result<CommandAnswer> result = bridge->run_on_main_loop(command, request);
    {
      std::lock_guard<std::mutex> lock(gate->mutex);
      *outcome = std::move(result);
    }
    gate->settled.notify_all();
  });
  std::unique_lock<std::mutex> lock(gate->mutex);
  gate->settled.wait(lock, [&] { return outcome->has_value() || gate->closing; });
  if (outcome->has_value()) return std::move(**outcome);
  return Error{"Command " + name + " not run: the program is closing"};
}

Result<CommandAnswer> CommandBridge::run_on_main_loop(const Command& command,
                                                      PendingRequest& request) {
  auto view = request.caller.get();
  if (!view) {
    return Error{"Command " + request.request.command +
                 " not run: the window that asked for it has closed"};
  }
  calling_view_ = view.get();
  auto result = Dispatcher::run(command, request.request.args);
  calling_view_ = nullptr;
  return result;
}

CommandBridge::~CommandBridge() {
  // The main loop has ended: a worker waiting for its turn there stops waiting.
  {
    std::lock_guard<std::mutex> lock(gate_->mutex);
    gate_->closing = true;
  }
  gate_->settled.notify_all();
}

}  // namespace orvelline::shell
