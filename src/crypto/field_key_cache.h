// The process's one field-key cache, behind its own lock: the stores are asked once, and every
// later lookup answers the same keys and where they were found.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "crypto/field_key_store.h"

namespace orvelline {

struct CachedFieldKeys {
  std::shared_ptr<const FieldKeys> keys;
  KeyStorageKind kind = KeyStorageKind::kFileFallback;
};

class FieldKeyCache {
 public:
  // The cached keys, else the stored ones, else a new key stored for good.
  Result<CachedFieldKeys> get_or_create(const FieldKeyLocation& location);
  // The cached or stored keys; nullopt when no key exists yet. Creates nothing.
  Result<std::optional<CachedFieldKeys>> find(const FieldKeyLocation& location);
  // Stores a restored backup's keys as current (see `adopt_field_keys`) and caches them.
  Result<CachedFieldKeys> adopt(const FieldKeyLocation& location, FieldKeys incoming);

 private:
  // Held while the stores are asked too, so that two first lookups never create two keys.
  std::mutex mutex_;
  std::optional<CachedFieldKeys> cached_;
};

// The cache the program's commands use.
FieldKeyCache& process_field_key_cache();

}  // namespace orvelline
