// The desktop's credential store (the Secret Service over D-Bus, through libsecret), with every
// call bounded by a timeout so that a hung bus or a store waiting on an unlock prompt never
// holds the program.
#pragma once

#include <chrono>
#include <string>

#include "result.h"

namespace orvelline {

// One entry of the store, found by its two attributes.
struct KeyringEntry {
  std::string service;
  std::string account;
};

struct SecretRead {
  enum class Outcome {
    kFound,        // `secret` holds the entry's text
    kMissing,      // the store answered and holds no such entry
    kUnavailable,  // no store answered in time, or it refused (locked, no bus): `reason` says why
  };
  Outcome outcome = Outcome::kUnavailable;
  std::string secret;
  std::string reason;

  SecretRead() = default;
  SecretRead(const SecretRead&) = delete;
  SecretRead& operator=(const SecretRead&) = delete;
  SecretRead(SecretRead&&) = default;
  SecretRead& operator=(SecretRead&&) = default;
  ~SecretRead();
};

class SecretServiceClient {
 public:
  explicit SecretServiceClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  SecretRead read(const KeyringEntry& entry) const;
  // Creates or replaces the entry's secret in the default collection.
  Status write(const KeyringEntry& entry, const std::string& label,
               const std::string& secret) const;
  // Removes the entry; a missing entry is no error.
  Status erase(const KeyringEntry& entry) const;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace orvelline
