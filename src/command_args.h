// Taking a command's arguments out of the page's JSON argument object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "sql_commands.h"

namespace orvelline {

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const nlohmann::json& args)
      : command_(command), args_(args) {}

  Result<std::string> text(const char* key) const;
  Result<nlohmann::json> value_list(const char* key) const;
  Result<std::vector<StatementInput>> statement_list(const char* key) const;

 private:
  Result<const nlohmann::json*> required(const char* key) const;
  Error invalid(const char* key, const std::string& reason) const;

  std::string command_;
  const nlohmann::json& args_;
};

// The JSON reader's name for the kind of `value`, as used in refusal texts.
std::string json_kind(const nlohmann::json& value);

}  // namespace orvelline
