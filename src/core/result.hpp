#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvalen {

// The error text of a failed step, on its way to a caller whose result type differs.
struct Failure {
  std::string message;
};

// A value or a plain error text: the shape in which every host command and service
// answers the page, and in which fallible steps of the host report to their caller.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failed)
      : state_(std::in_place_index<1>, std::move(failed.message)) {}  // NOLINT: as above
  static Result failure(std::string message) {
    return Result(std::in_place_index<1>, std::move(message));
  }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_); }
  // The failure, to be handed on as another result type's.
  Failure failed() const { return Failure{error()}; }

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

// Runs a fallible step and hands its failure on to the caller; on success declares
// `declaration` with the step's value:
//   ORVALEN_TRY(const auto key, decodeKey(text));
// The caller returns a Result of any type.
#define ORVALEN_TRY(declaration, expression)                                   \
  auto ORVALEN_TRY_NAME(__LINE__) = (expression);                              \
  if (!ORVALEN_TRY_NAME(__LINE__)) return ORVALEN_TRY_NAME(__LINE__).failed(); \
  declaration = std::move(ORVALEN_TRY_NAME(__LINE__)).value()
// Runs a fallible step that yields nothing and hands its failure on.
#define ORVALEN_CHECK(expression)                                                  \
  if (auto ORVALEN_TRY_NAME(__LINE__) = (expression); !ORVALEN_TRY_NAME(__LINE__)) \
  return ORVALEN_TRY_NAME(__LINE__).failed()
#define ORVALEN_TRY_NAME(line) ORVALEN_TRY_JOIN(orvalenTried, line)
#define ORVALEN_TRY_JOIN(a, b) ORVALEN_TRY_JOIN_(a, b)
#define ORVALEN_TRY_JOIN_(a, b) a##b
