#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace orvalen {

// What went wrong, for the code that decides what to do about it. The message beside
// it is for people (German where the page shows it) and is never compared.
enum class ErrorKind {
  InvalidArgument,  // a caller's or the page's argument is malformed or out of range
  InvalidData,      // outside data (a file, an answer, a record) is not what it must be
  NotFound,         // what was asked for is not there
  Refused,          // a peer, a policy or a permission declined
  Unavailable,      // a service, a tool or a peer is not there to ask
  TooLarge,         // a size, depth, count or memory limit
  TimedOut,         // a deadline passed
  Cancelled,        // the caller or the user stopped it
  Io,               // the file system or the operating system failed
  Network,          // a connection could not be made or broke off
  Internal,         // a fault of this program
};

std::string_view errorKindName(ErrorKind kind);

// A failed step: its kind and its text, on its way to a caller whose result type
// differs.
struct Failure {
  ErrorKind kind = ErrorKind::Internal;
  std::string message;

  Failure(ErrorKind failedKind, std::string text) : kind(failedKind), message(std::move(text)) {}
};

namespace detail {
// Reading the value of a failure (or the failure of a value) is a fault of the caller:
// say which result it was, then stop, rather than throw a bare `bad_variant_access`.
[[noreturn]] inline void wrongResultAccess(const char* asked, const Failure* failure) {
  if (failure != nullptr) {
    std::fprintf(stderr, "Result::%s() on a failure (%.*s): %s\n", asked,
                 static_cast<int>(errorKindName(failure->kind).size()),
                 errorKindName(failure->kind).data(), failure->message.c_str());
  } else {
    std::fprintf(stderr, "Result::%s() on a success\n", asked);
  }
  std::abort();
}
}  // namespace detail

// A value or a failure with its kind: the shape in which every host command and
// service answers the page, and in which fallible steps report to their caller.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failed) : state_(std::in_place_index<1>, std::move(failed)) {}  // NOLINT: as above
  static Result failure(ErrorKind kind, std::string message) {
    return Result(Failure{kind, std::move(message)});
  }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    if (!ok()) detail::wrongResultAccess("value", &std::get<1>(state_));
    return std::get<0>(state_);
  }
  T& value() & {
    if (!ok()) detail::wrongResultAccess("value", &std::get<1>(state_));
    return std::get<0>(state_);
  }
  T&& value() && {
    if (!ok()) detail::wrongResultAccess("value", &std::get<1>(state_));
    return std::get<0>(std::move(state_));
  }

  const Failure& failed() const& {
    if (ok()) detail::wrongResultAccess("failed", nullptr);
    return std::get<1>(state_);
  }
  Failure failed() && {
    if (ok()) detail::wrongResultAccess("failed", nullptr);
    return std::get<1>(std::move(state_));
  }
  ErrorKind kind() const { return failed().kind; }
  const std::string& error() const { return failed().message; }

 private:
  std::variant<T, Failure> state_;
};

struct Done {};

// For steps that yield nothing but may fail.
using Status = Result<Done>;
inline Status success() {
  return Status(Done{});
}

inline std::string_view errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidArgument:
      return "invalid-argument";
    case ErrorKind::InvalidData:
      return "invalid-data";
    case ErrorKind::NotFound:
      return "not-found";
    case ErrorKind::Refused:
      return "refused";
    case ErrorKind::Unavailable:
      return "unavailable";
    case ErrorKind::TooLarge:
      return "too-large";
    case ErrorKind::TimedOut:
      return "timed-out";
    case ErrorKind::Cancelled:
      return "cancelled";
    case ErrorKind::Io:
      return "io";
    case ErrorKind::Network:
      return "network";
    case ErrorKind::Internal:
      return "internal";
  }
  return "internal";
}

}  // namespace orvalen

// Runs a fallible step; on failure the enclosing function returns that failure (as a
// Result of any type), on success the expression is the step's value:
//   const auto key = ORVALEN_TRY(decodeKey(text));
//   ORVALEN_TRY(writeFile(path, text));
// A GNU statement expression, which GCC and Clang (the compilers of every build here)
// both take.
#define ORVALEN_TRY(...)                                          \
  ({                                                              \
    auto orvalenTried_ = (__VA_ARGS__);                           \
    if (!orvalenTried_) return std::move(orvalenTried_).failed(); \
    std::move(orvalenTried_).value();                             \
  })
