#include "bridge_protocol.h"

#include <algorithm>

#include "command_args.h"

namespace orvelline {

namespace {

// The deepest nesting of arrays and objects in a JSON text, counted without parsing it, so a
// hostile message cannot make the parser or the values built from it recurse without end.
int nesting_depth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Result<BridgeRequest> parse_bridge_request(std::string_view message_json) {
  // The message object itself is one level.
  if (nesting_depth(message_json) > kMaxArgumentDepth + 1) {
    return Error{"Invalid command request: the arguments nest deeper than " +
                 std::to_string(kMaxArgumentDepth) + " levels"};
  }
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
  const auto key = message.find("key");
  return BridgeRequest{command->get<std::string>(),
                       args == message.end() ? nlohmann::json::object() : *args,
                       key != message.end() && key->is_string() ? key->get<std::string>() : ""};
}

std::string bridge_answer_text(const Result<CommandAnswer>& answer) {
  if (!answer.ok()) {
    // An error text quoting a caller's bytes may not be UTF-8, and must not make the answer fail.
    return CommandValue{{"ok", false}, {"error", answer.error()}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  std::string text = R"({"ok":true,"value":)";
  answer.value().append_json(text);
  text += '}';
  return text;
}

std::string bridge_user_script(const std::string& frame_key) {
  std::string script = R"js((() => {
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
  const key = "@FRAME_KEY@";
  const maxDepth = @MAX_DEPTH@;
  // Walks at most maxDepth + 1 levels: a value nested deeper is refused before it is posted.
  const nestsTooDeep = (value) => {
    let level = [value];
    for (let depth = 0; level.length > 0; depth += 1) {
      if (depth > maxDepth) return true;
      const next = [];
      for (const item of level) {
        if (item !== null && typeof item === "object") {
          for (const child of Object.values(item)) next.push(child);
        }
      }
      level = next;
    }
    return false;
  };
  const invoke = (command, args) => {
    let sent;
    try {
      const payload = args === undefined ? {} : args;
      if (nestsTooDeep(payload)) {
        return Promise.reject(`Invalid command request: the arguments nest deeper than ${maxDepth} levels`);
      }
      sent = post({ command: String(command), args: payload, key });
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
  const auto replace = [&](const std::string& marker, const std::string& value) {
    script.replace(script.find(marker), marker.size(), value);
  };
  replace("@FRAME_KEY@", frame_key);
  replace("@MAX_DEPTH@", std::to_string(kMaxArgumentDepth));
  return script;
}

}  // namespace orvelline
