/*
 * Keeps the first keys the stores give and answers from them from then on, whatever location later
 * lookups pass. Errors and a missing key are not kept, so the next call asks the stores again.
 */
#include "crypto/field_key_cache.h"

namespace orvelline {
namespace {

CachedFieldKeys to_cached(StoredFieldKeys stored) {
  // Shared ownership lets a caller go on using the old keys after adopt replaces them.
  return {std::make_shared<const FieldKeys>(std::move(stored.keys)), stored.kind};
}

}  // namespace

Result<CachedFieldKeys> FieldKeyCache::get_or_create(const FieldKeyLocation& location) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cached_) return *cached_;
  auto stored = load_or_create_field_keys(location);
  if (!stored) return Error{stored.error()};
  cached_ = to_cached(std::move(*stored));
  return *cached_;
}

Result<std::optional<CachedFieldKeys>> FieldKeyCache::find(const FieldKeyLocation& location) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cached_) return std::optional<CachedFieldKeys>(*cached_);
  auto stored = load_field_keys(location);
  if (!stored) return Error{stored.error()};
  if (!*stored) return std::optional<CachedFieldKeys>();
  cached_ = to_cached(std::move(**stored));
  return std::optional<CachedFieldKeys>(*cached_);
}

Result<CachedFieldKeys> FieldKeyCache::adopt(const FieldKeyLocation& location, FieldKeys incoming) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto stored = adopt_field_keys(location, std::move(incoming));
  // On failure cached_ stays as it was, so lookups keep answering the former keys.
  if (!stored) return Error{stored.error()};
  cached_ = to_cached(std::move(*stored));
  return *cached_;
}

FieldKeyCache& process_field_key_cache() {
  static FieldKeyCache cache;
  return cache;
}

}  // namespace orvelline
