/*
 * Carries commands from the page to the host and the answers back. The generated script copies a
 * call's arguments into plain JSON values and posts them with its frame key; the host parses that
 * text into a BridgeRequest and later writes an answer text, which the script parses to settle the
 * Promise. The host checks depth and shape again instead of relying on the script. The frame key
 * is passed on in the request for the caller to use.
 */
#include "bridge_protocol.h"

#include <algorithm>

#include "command_args.h"

namespace orvelline {

namespace {

// The deepest nesting of arrays and objects in a JSON text, counted without parsing it, so a
// hostile message cannot make the parser or the values built from it recurse without end.
int nesting_depth(std::string_view text) {
  // Brackets inside strings do not count: {"a":["[["]} has depth 2. An unmatched closer can take
  // the count below zero, but the parser stops at that closer, so nothing after it gets built.
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Steps over the escaped character, so the quote in \" does not end the string, while in
        // \\" the second backslash is skipped and the quote does end it.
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
  // With exceptions off, a syntax error or an empty text comes back as a discarded value, which
  // has to be ruled out before the value is used.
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
  // `args` is handed on whatever its kind, so the command can refuse it by name. A key that is
  // absent or not text becomes an empty one and does not refuse the message.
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
  // The wrapper is written by hand so that a body's own JSON text goes out unchanged; append_json
  // must therefore add exactly one complete JSON value.
  std::string text = R"({"ok":true,"value":)";
  answer.value().append_json(text);
  text += '}';
  return text;
}

// Fills two markers in a script template. The script does nothing outside the page's own origin.
// It binds postMessage and freezes `window.__ORVELLINE__` as it starts, so page scripts that run
// later cannot swap either. Failed calls reject with plain text, not with an Error object.
std::string bridge_user_script(const std::string& frame_key) {
  // jsonCopyOf starts with the arguments under the key "" of `holder` and reads the finished copy
  // from there. Children are pushed in reverse, so they are popped in their own order and the
  // first unsuitable value is the one reported. placeOf climbs the parent links to name it: a
  // function in {a: [f]} is at "a[0]", and a bad top value is at "args". isPlain looks at the
  // prototype chain instead of comparing with this window's Object, so plain objects from another
  // frame pass as well.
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
  // Only JSON values cross: anything else (a function, a Symbol, a Promise, a Map, a DOM node)
  // cannot be sent as it is and would leave the call waiting for ever, so it is refused at once,
  // naming where it sits. What is posted is a fresh copy of plain objects and arrays: a Proxy or a
  // getter is read once, here, and cannot answer differently when the message is serialised.
  const kindOf = (value) => {
    if (typeof value === "function") return "a function";
    if (typeof value === "symbol") return "a Symbol";
    if (typeof value === "bigint") return "a BigInt";
    if (typeof Node === "function" && value instanceof Node) return "a DOM node";
    const tag = Object.prototype.toString.call(value).slice(8, -1);
    if (tag === "Object") return "an object made by a class";
    return (/^[AEIOU]/.test(tag) ? "an " : "a ") + tag;
  };
  const isPlain = (value) => {
    if (Array.isArray(value)) return true;
    if (Object.prototype.toString.call(value) !== "[object Object]") return false;
    const prototype = Object.getPrototypeOf(value);
    return prototype === null || Object.getPrototypeOf(prototype) === null;
  };
  const placeOf = (step) => {
    let place = "";
    for (let at = step; at.parent; at = at.parent) {
      const key = at.key;
      place = (typeof key === "number"
        ? `[${key}]`
        : /^[A-Za-z_$][\w$]*$/.test(key)
          ? `.${key}`
          : `[${JSON.stringify(key)}]`) + place;
    }
    return place.startsWith(".") ? place.slice(1) : place || "args";
  };
  class Refusal {
    constructor(text) {
      this.text = text;
    }
  }
  // Depth first with a stack of its own: a hostile nesting cannot exhaust the script's stack.
  const jsonCopyOf = (value) => {
    const holder = {};
    const pending = [{ value, parent: null, key: "", depth: 0, into: holder }];
    while (pending.length > 0) {
      const step = pending.pop();
      if (step.depth > maxDepth) {
        throw new Refusal(`Invalid command request: the arguments nest deeper than ${maxDepth} levels`);
      }
      const item = step.value;
      let copy = item;
      if (item !== null && typeof item !== "string" && typeof item !== "number" &&
          typeof item !== "boolean" && item !== undefined) {
        if (typeof item !== "object" || !isPlain(item)) {
          throw new Refusal(`Argument at ${placeOf(step)} is ${kindOf(item)}; only JSON values can be sent`);
        }
        const list = Array.isArray(item);
        copy = list ? [] : {};
        const entries = list ? Array.from(item, (child, index) => [index, child]) : Object.entries(item);
        for (let i = entries.length - 1; i >= 0; i -= 1) {
          const [key, child] = entries[i];
          pending.push({ value: child, parent: step, key, depth: step.depth + 1, into: copy });
        }
      }
      // Defined, not assigned: a key "__proto__" stays a key.
      Object.defineProperty(step.into, step.key, {
        value: copy,
        enumerable: true,
        writable: true,
        configurable: true,
      });
    }
    return holder[""];
  };
  const invoke = (command, args) => {
    let sent;
    try {
      const payload = jsonCopyOf(args === undefined ? {} : args);
      sent = post({ command: String(command), args: payload, key });
    } catch (error) {
      return Promise.reject(error instanceof Refusal ? error.text : textOf(error));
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
  // Replaces the first occurrence only, and the marker has to be present: with npos as the
  // position, std::string::replace throws.
  const auto replace = [&](const std::string& marker, const std::string& value) {
    script.replace(script.find(marker), marker.size(), value);
  };
  // The key lands inside a quoted JavaScript string as it is, so it must not hold quotes,
  // backslashes or line breaks.
  replace("@FRAME_KEY@", frame_key);
  // The same constant bounds the host's check, so script and host refuse with the same wording.
  replace("@MAX_DEPTH@", std::to_string(kMaxArgumentDepth));
  return script;
}

}  // namespace orvelline
