// A value or the text of what went wrong: the error form at every module boundary.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvelline {

struct Error {
  std::string text;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  // A result of another value type whose value converts to T (json to ordered_json, say).
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U&&>)
      Result(Result<U>&& other)  // NOLINT(google-explicit-constructor)
      : state_(other.ok() ? std::variant<T, Error>(T(std::move(other).value()))
                          : std::variant<T, Error>(Error{other.error()})) {}
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_constructible_v<T, const U&>)
      Result(const Result<U>& other)  // NOLINT(google-explicit-constructor)
      : state_(other.ok() ? std::variant<T, Error>(T(other.value()))
                          : std::variant<T, Error>(Error{other.error()})) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<Error>(state_).text; }

 private:
  std::variant<T, Error> state_;
};

// For operations that answer nothing on success.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace orvelline
