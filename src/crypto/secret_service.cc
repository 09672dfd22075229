/*
 * Reads, stores and removes one entry of the credential store with libsecret's blocking calls.
 * Each operation makes its own cancellable and runs the call inside a block with a `CancelAfter`
 * guard, whose thread cancels the call once the timeout passes. Leaving the block stops and joins
 * that thread, and only then are the error and result examined. Failures are put into words by
 * `reason_of`, which tells a timeout from the library's own errors.
 */
#include "crypto/secret_service.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "crypto/secret_bytes.h"
#include "gobject_handles.h"

namespace orvelline {
namespace {

// Items match by service and account alone, so an entry written by another tool with the same
// two attributes is found too.
const SecretSchema* field_key_schema() {
  // Built once, on first use, and kept for the life of the program, so the returned pointer stays
  // valid.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "com.orvelline.pos.FieldKey";
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The null name ends the attribute list.
    s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

using Cancellable = GObjectPtr<GCancellable>;
using ErrorHolder = GErrorPtr;

// Cancels `cancellable` when `timeout` passes before the guard goes out of scope.
class CancelAfter {
 public:
  CancelAfter(GCancellable* cancellable, std::chrono::milliseconds timeout)
      : thread_([this, cancellable, timeout] {
          std::unique_lock<std::mutex> lock(mutex_);
          // Returns false only when the time is up and `finished_` is still false. An early
          // wake-up without `finished_` just goes on waiting.
          if (!finished_changed_.wait_for(lock, timeout, [this] { return finished_; })) {
            g_cancellable_cancel(cancellable);
          }
        }) {}
  ~CancelAfter() {
    {
      // Setting the flag under the lock keeps it from slipping in between the thread's test and
      // its wait, where the notification would be lost.
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    finished_changed_.notify_all();
    // After the join nothing can cancel any more, and the thread no longer uses `cancellable` or
    // this object's members.
    thread_.join();
  }
  CancelAfter(const CancelAfter&) = delete;
  CancelAfter& operator=(const CancelAfter&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool finished_ = false;
  // Must stay the last member: members are built in declaration order, and the thread uses the
  // three above as soon as it starts.
  std::thread thread_;
};

std::string reason_of(GError* error, GCancellable* cancellable, std::chrono::milliseconds timeout) {
  // Asked first, because a cancelled call also leaves an error whose text would speak of
  // cancelling and not of the time limit. With a timeout of 3000 the answer names "3000 ms".
  if (g_cancellable_is_cancelled(cancellable)) {
    return "the Secret Service did not answer within " + std::to_string(timeout.count()) + " ms";
  }
  return error != nullptr && error->message != nullptr ? error->message : "unknown failure";
}

}  // namespace

SecretRead::~SecretRead() {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
}

SecretRead SecretServiceClient::read(const KeyringEntry& entry) const {
  Cancellable cancellable(g_cancellable_new());
  GError* raw_error = nullptr;
  gchar* found = nullptr;
  {
    // The guard lives just as long as the call. A result that arrives is kept even if the timer
    // fired at the last moment, since cancelling is looked at only after an error.
    CancelAfter guard(cancellable.get(), timeout_);
    found = secret_password_lookup_sync(field_key_schema(), cancellable.get(), &raw_error,
                                        "service", entry.service.c_str(), "account",
                                        entry.account.c_str(), nullptr);
  }
  ErrorHolder error(raw_error);
  SecretRead read;
  // The lookup returns null both on failure and for a missing entry, so the error has to be tested
  // before `found`.
  if (error) {
    read.outcome = SecretRead::Outcome::kUnavailable;
    read.reason = reason_of(error.get(), cancellable.get(), timeout_);
  } else if (found == nullptr) {
    read.outcome = SecretRead::Outcome::kMissing;
  } else {
    read.outcome = SecretRead::Outcome::kFound;
    // Copies the text, which must happen before the library's buffer is freed below. The
    // destructor of `SecretRead` wipes this copy.
    read.secret = found;
  }
  if (found != nullptr) secret_password_free(found);  // wipes the library's copy
  return read;
}

Status SecretServiceClient::write(const KeyringEntry& entry, const std::string& label,
                                  const std::string& secret) const {
  Cancellable cancellable(g_cancellable_new());
  GError* raw_error = nullptr;
  gboolean stored = FALSE;
  {
    CancelAfter guard(cancellable.get(), timeout_);
    // The closing nullptr ends the name and value pairs, as in the other two calls.
    stored = secret_password_store_sync(field_key_schema(), SECRET_COLLECTION_DEFAULT,
                                        label.c_str(), secret.c_str(), cancellable.get(),
                                        &raw_error, "service", entry.service.c_str(), "account",
                                        entry.account.c_str(), nullptr);
  }
  ErrorHolder error(raw_error);
  if (!stored) return Error{reason_of(error.get(), cancellable.get(), timeout_)};
  return ok_status();
}

Status SecretServiceClient::erase(const KeyringEntry& entry) const {
  Cancellable cancellable(g_cancellable_new());
  GError* raw_error = nullptr;
  {
    CancelAfter guard(cancellable.get(), timeout_);
    // The return value is left aside because it is also false when no entry matched. Only an error
    // counts as failure.
    secret_password_clear_sync(field_key_schema(), cancellable.get(), &raw_error, "service",
                               entry.service.c_str(), "account", entry.account.c_str(), nullptr);
  }
  ErrorHolder error(raw_error);
  if (error) return Error{reason_of(error.get(), cancellable.get(), timeout_)};
  return ok_status();
}

}  // namespace orvelline
