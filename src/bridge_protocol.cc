#include "bridge_protocol.h"

#include "command_args.h"

namespace orvelline {

Result<BridgeRequest> parse_bridge_request(std::string_view message_json) {
  const auto message = nlohmann::json::parse(message_json, nullptr, false);
  if (message.is_discarded()) {
    return Error{"Invalid command request: the message is not JSON"};
  }
  if (!message.is_object()) {
    return Error{"Invalid command request: expected an object, found " + json_kind(message)};
  }
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string()) {
    return Error{"Invalid command request: `command` must be the command's name as text"};
  }
  const auto args = message.find("args");
  return BridgeRequest{command->get<std::string>(),
                       args == message.end() ? nlohmann::json::object() : *args};
}

std::string bridge_answer_text(const Result<CommandValue>& answer) {
  const CommandValue reply = answer.ok() ? CommandValue{{"ok", true}, {"value", answer.value()}}
                                         : CommandValue{{"ok", false}, {"error", answer.error()}};
  // Text the database gave back is already valid UTF-8; an error text quoting a caller's bytes
  // may not be, and must not make the answer itself fail.
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* bridge_user_script() {
  return R"js((() => {
  "use strict";
  if (window.location.protocol !== "orvelline:" || window.location.host !== "app") return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.orvelline;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const textOf = (error) =>
    typeof error === "string"
      ? error
      : error && typeof error.message === "string"
        ? error.message
        : String(error);
  const invoke = (command, args) => {
    let sent;
    try {
      sent = post({ command: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(textOf(error));
    }
    return sent.then(
      (answer) => {
        const reply = JSON.parse(answer);
        if (reply.ok) return reply.value;
        throw reply.error;
      },
      (error) => {
        throw textOf(error);
      },
    );
  };
  Object.defineProperty(window, "__ORVELLINE__", {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";
}

}  // namespace orvelline
