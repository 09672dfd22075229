/*
 * Reads named values out of a command's JSON arguments and turns a mismatch into an error text
 * naming the command and what was found. The public readers go through `required`, which yields a
 * pointer into the caller's JSON, then check the type and copy the value out. `statement_list`
 * also converts its elements through one of two file-local parsers, whose bare reasons it wraps
 * with `invalid`. The object keeps a reference to the JSON, so that JSON must outlive it.
 */
#include "command_args.h"

namespace orvelline {

std::string json_kind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    // The JSON library stores signed and unsigned whole numbers as different types; both read as
    // "integer" in an error text.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    // `dump()` supplies the double quotes and escapes, so the text ab is reported as string "ab".
    case nlohmann::json::value_t::string:
      return "string " + value.dump();
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

Error CommandArgs::invalid(const char* key, const std::string& reason) const {
  return Error{"invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + reason};
}

Result<const nlohmann::json*> CommandArgs::required(const char* key) const {
  // `find` on a non-object just returns `end()`, so without this check an array or null would be
  // misreported as a missing key.
  if (!args_.is_object()) {
    return Error{"invalid args for command `" + command_ +
                 "`: the arguments must be a JSON object, found " + json_kind(args_)};
  }
  auto found = args_.find(key);
  // Only absence is refused here. A key that is present with the value null passes and is left to
  // the caller's type check.
  if (found == args_.end()) {
    return invalid(key, "command " + command_ + " missing required key " + key);
  }
  // Points into the caller's JSON rather than at a copy, so it stays valid only while that JSON is
  // neither changed nor destroyed.
  return &*found;
}

Result<std::string> CommandArgs::text(const char* key) const {
  auto value = required(key);
  if (!value) return Error{value.error()};
  if (!(*value)->is_string())
    return invalid(key, "invalid type: " + json_kind(**value) + ", expected a string");
  return (*value)->get<std::string>();
}

// Checks only that the value is an array; its elements may be of any kind, and an empty array is
// accepted.
Result<nlohmann::json> CommandArgs::value_list(const char* key) const {
  auto value = required(key);
  if (!value) return Error{value.error()};
  if (!(*value)->is_array())
    return invalid(key, "invalid type: " + json_kind(**value) + ", expected a sequence");
  return **value;
}

namespace {

// Parses the form {"sql": "...", "params": [...]}. `sql` is fully checked before `params`, so if
// both are wrong only the first is reported; other fields are ignored.
Result<StatementInput> statement_from_object(const nlohmann::json& element) {
  auto sql = element.find("sql");
  if (sql == element.end()) return Error{"missing field `sql`"};
  if (!sql->is_string()) return Error{"invalid type: " + json_kind(*sql) + ", expected a string"};
  auto params = element.find("params");
  if (params == element.end()) return Error{"missing field `params`"};
  if (!params->is_array())
    return Error{"invalid type: " + json_kind(*params) + ", expected a sequence"};
  return StatementInput{sql->get<std::string>(), *params};
}

Result<StatementInput> statement_from_array(const nlohmann::json& element) {
  // Both length checks must precede the indexing below, since reading past the end of a const JSON
  // array is undefined. ["SELECT 1"] fails here with length 1, and three elements fail in the next
  // check.
  if (element.size() < 2) {
    return Error{"invalid length " + std::to_string(element.size()) +
                 ", expected struct StatementInput with 2 elements"};
  }
  if (element.size() > 2) {
    return Error{"invalid length " + std::to_string(element.size()) +
                 ", expected fewer elements in array"};
  }
  if (!element[0].is_string())
    return Error{"invalid type: " + json_kind(element[0]) + ", expected a string"};
  if (!element[1].is_array())
    return Error{"invalid type: " + json_kind(element[1]) + ", expected a sequence"};
  return StatementInput{element[0].get<std::string>(), element[1]};
}

}  // namespace

Result<std::vector<StatementInput>> CommandArgs::statement_list(const char* key) const {
  auto value = required(key);
  if (!value) return Error{value.error()};
  const nlohmann::json& list = **value;
  if (!list.is_array())
    return invalid(key, "invalid type: " + json_kind(list) + ", expected a sequence");
  std::vector<StatementInput> statements;
  statements.reserve(list.size());
  for (const auto& element : list) {
    Result<StatementInput> statement =
        element.is_object()  ? statement_from_object(element)
        : element.is_array() ? statement_from_array(element)
                             : Result<StatementInput>(Error{"invalid type: " + json_kind(element) +
                                                            ", expected struct StatementInput"});
    // The first bad element refuses the whole list, so a caller never receives a partial one.
    if (!statement) return invalid(key, statement.error());
    statements.push_back(std::move(statement.value()));
  }
  return statements;
}

}  // namespace orvelline
