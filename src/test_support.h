// Helpers shared by the core's tests: a temporary folder and an open database in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "db_state.h"
#include "dispatcher.h"
#include "sql_commands.h"

namespace orvelline::testing {

// A command's answer as a value, for tests that look into it.
inline Result<CommandValue> answer_value(const Result<CommandAnswer>& answer) {
  if (!answer) return Error{answer.error()};
  return answer->value();
}

// db_query's rows as values: what the page reads from the answer.
inline Result<nlohmann::json> query_rows(DbState& state, const std::string& sql,
                                         const nlohmann::json& params) {
  auto rows = db_query(state, sql, params);
  if (!rows) return Error{rows.error()};
  return nlohmann::json::parse(rows->text);
}

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvelline-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A DbState on a fresh "orvelline.db" inside its own temporary folder.
class DatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = init_database(dir_.path());
    ASSERT_TRUE(connection.ok()) << connection.error();
    state_ = std::make_unique<DbState>(std::move(connection.value()));
  }
  DbState& state() { return *state_; }
  std::filesystem::path db_file() const { return dir_.path() / "orvelline.db"; }

  TempDir dir_;
  std::unique_ptr<DbState> state_;
};

}  // namespace orvelline::testing
