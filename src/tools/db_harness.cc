// Runs the host core's commands over standard input and output, one JSON request a line, so the
// page's data layer can be tested against the SQL service and the SQLite build the program ships.
//
// Usage: db_harness <data folder>
//   The folder is created when missing and holds "orvelline.db" (and "cache" for temporary files).
// Request, one line:  {"id": <any>, "command": "<name>", "args": {...}}
// Answer, one line:   {"id": <same>, "ok": true, "value": <result>}
//                  or {"id": <same>, "ok": false, "error": "<the command's plain error text>"}
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "db_state.h"
#include "dispatcher.h"
#include "host_commands.h"

namespace {

using nlohmann::json;

std::string failure(const json& id, const std::string& text) {
  return orvelline::CommandValue{{"id", id}, {"ok", false}, {"error", text}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

// The answer line for one request line.
std::string answer(const orvelline::Dispatcher& dispatcher, const std::string& line) {
  const json request = json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded() || !request.is_object()) {
    return failure(nullptr, "Invalid request line: not a JSON object");
  }
  const json id = request.contains("id") ? request["id"] : json(nullptr);
  const auto command = request.find("command");
  if (command == request.end() || !command->is_string()) {
    return failure(id, "Invalid request line: command is not a string");
  }
  const auto args = request.find("args");
  const json no_args = json::object();
  auto result = dispatcher.dispatch(command->get_ref<const std::string&>(),
                                    args != request.end() ? *args : no_args);
  if (!result) return failure(id, result.error());
  std::string text = "{\"id\":" + id.dump(-1, ' ', false, json::error_handler_t::replace) +
                     ",\"ok\":true,\"value\":";
  result->append_json(text);
  text += '}';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: db_harness <data folder>\n";
    return 2;
  }
  const std::filesystem::path data_dir = argv[1];
  auto connection = orvelline::init_database(data_dir);
  if (!connection) {
    std::cerr << connection.error() << '\n';
    return 1;
  }
  orvelline::DbState state(std::move(connection.value()));
  orvelline::Dispatcher dispatcher;
  orvelline::register_core_commands(
      dispatcher, orvelline::HostEnvironment{&state, data_dir, data_dir / "cache"});

  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << answer(dispatcher, line) << '\n' << std::flush;
  }
  return 0;
}
