#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvalen {

// A value or a plain error text: the shape in which every host command and service
// answers the page, and in which fallible steps of the host report to their caller.
template <class T>
class Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  static Result failure(std::string message) {
    return Result(std::in_place_index<1>, std::move(message));
  }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_); }

 private:
  template <std::size_t I, class U>
  Result(std::in_place_index_t<I> tag, U&& v) : state_(tag, std::forward<U>(v)) {}
  std::variant<T, std::string> state_;
};

struct Done {};

// For steps that yield nothing but may fail.
using Status = Result<Done>;
inline Status success() {
  return Status(Done{});
}

}  // namespace orvalen
