// The command bridge between the page and the host, as data: the page's `invoke(command, args)`
// posts {"command", "args"} to the script-message handler "orvelline"; the host answers one JSON
// text, {"ok": true, "value": <answer>} or {"ok": false, "error": <text>}, which the bridge
// script turns into a resolved Promise or a rejection with the plain error text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "dispatcher.h"
#include "result.h"

namespace orvelline {

inline constexpr char kBridgeHandlerName[] = "orvelline";

struct BridgeRequest {
  std::string command;
  nlohmann::json args;    // as the page sent it; an absent `args` is an empty object
  std::string frame_key;  // the signing key of the bridge script that posted it, if any
};

// How deeply the arguments of one request may nest; no command reads more than a few levels.
inline constexpr int kMaxArgumentDepth = 64;

// Reads a posted message (its JSON text). A message that is not an object with a text
// `command`, or that nests deeper than `kMaxArgumentDepth`, is refused with a text saying so.
Result<BridgeRequest> parse_bridge_request(std::string_view message_json);

// The answer to a request, as the JSON text the bridge script reads.
std::string bridge_answer_text(const Result<CommandAnswer>& answer);

// The script that runs at the start of the top frame's documents of the page's origin and
// defines `window.__ORVELLINE__` before any page script; it signs its messages with `frame_key`.
std::string bridge_user_script(const std::string& frame_key);

}  // namespace orvelline
