/*
 * Turns one named JSON argument into a typed value or a refusal text. Both readers look the name
 * up first, so a missing argument and one of the wrong type get different messages.
 */
#include "shell/command_args.hpp"

#include <cmath>

namespace orvalen {
namespace {

std::string refusal(std::string_view name, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(name).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// Null means that args is no object or lacks the key. A key holding JSON null is found and fails
// later on its type. The pointer leads into args and is valid only as long as args is.
const nlohmann::json* find(const nlohmann::json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  return it == args.end() ? nullptr : &*it;
}

constexpr std::string_view kMissing = "the argument is missing";
constexpr std::string_view kNotAPort = "expected an integer from 0 to 65535";

}  // namespace

Result<std::string> stringArgument(const nlohmann::json& args, std::string_view name,
                                   std::string_view command) {
  const nlohmann::json* value = find(args, name);
  if (value == nullptr) return Result<std::string>::failure(refusal(name, command, kMissing));
  if (!value->is_string()) {
    return Result<std::string>::failure(refusal(name, command, "expected a string"));
  }
  return value->get<std::string>();
}

Result<std::uint16_t> portArgument(const nlohmann::json& args, std::string_view name,
                                   std::string_view command) {
  using PortResult = Result<std::uint16_t>;
  const nlohmann::json* value = find(args, name);
  if (value == nullptr) return PortResult::failure(refusal(name, command, kMissing));
  // Read at 64 bits and compared before narrowing; cast first, 65536 would wrap to port 0.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number <= 65535) return static_cast<std::uint16_t>(number);
  } else if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    if (number >= 0 && number <= 65535) return static_cast<std::uint16_t>(number);
  } else if (value->is_number_float()) {
    const double number = value->get<double>();
    // 1e300 is whole, so only the range test stops it, and that must precede the cast: converting
    // an out-of-range double is undefined.
    if (std::trunc(number) == number && number >= 0 && number <= 65535) {
      return static_cast<std::uint16_t>(number);
    }
  }
  return PortResult::failure(refusal(name, command, kNotAPort));
}

}  // namespace orvalen
