/*
 * Stands between a call from the page and the command it names. A call passes through the declared
 * arguments in order, each looked up by name and tested for its shape, and then either reaches the
 * command's own code or is answered with a refusal after its channels are closed. The number
 * readers serve the check and are open to commands as well, so that both agree on which JSON
 * numbers count as whole.
 */
#include "core/command_args.hpp"

#include <cmath>

namespace orvalen {
namespace {

constexpr std::string_view kMissing = "the argument is missing";

// A missing name gives nullptr, but a member that is JSON null gives a pointer to that null, so
// callers can tell the two apart. The pointer leads into `args` and lives no longer than it.
const Json* find(const Json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  return it == args.end() ? nullptr : &*it;
}

std::string_view expected(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::Text:
      return "expected a string";
    case ArgumentKind::WholeNumber:
      return "expected a whole number";
    case ArgumentKind::Integer:
      return "expected an integer";
    case ArgumentKind::Port:
      return "expected an integer from 0 to 65535";
    case ArgumentKind::Flag:
      return "expected a boolean";
    case ArgumentKind::Object:
      return "expected an object";
    case ArgumentKind::List:
      return "expected a list";
    case ArgumentKind::Channel:
      return "expected a channel";
    // hasShape takes any value for this kind, so a shape refusal never asks for its text.
    case ArgumentKind::AnyValue:
      break;
  }
  return "expected a value";
}

// JSON null has none of these shapes except AnyValue. For a channel just the outer object is
// tested, not the id in it.
bool hasShape(const Json& value, ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::Text:
      return value.is_string();
    case ArgumentKind::WholeNumber:
      return wholeNumber(value).has_value();
    case ArgumentKind::Integer:
      return integerNumber(value).has_value();
    case ArgumentKind::Port: {
      const auto number = wholeNumber(value);
      // 65536 is a whole number but fails the bound; -1 and 8800.5 give no number at all.
      return number && *number <= 65535;
    }
    case ArgumentKind::Flag:
      return value.is_boolean();
    case ArgumentKind::Object:
      return value.is_object();
    case ArgumentKind::List:
      return value.is_array();
    case ArgumentKind::Channel:
      // The page's channels travel as {"__orvalenChannel": id}; the shell opens them.
      return value.is_object();
    case ArgumentKind::AnyValue:
      return true;
  }
  return false;
}

// "store:load" gives "load", and a name without a colon stays whole. The result is a view into
// `command`.
std::string_view bareName(std::string_view command) {
  const auto colon = command.find(':');
  return colon == std::string_view::npos ? command : command.substr(colon + 1);
}

}  // namespace

std::string argumentRefusal(std::string_view argument, std::string_view command,
                            std::string_view reason) {
  std::string text = "invalid args `";
  text.append(argument).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

Status checkArguments(const Command& command, const Json& args) {
  for (const Argument& argument : command.arguments) {
    const Json* value = find(args, argument.name);
    // A null for a required argument passes by here and meets the shape test, so it is refused as
    // "expected ..." and not as missing.
    if (value == nullptr || (value->is_null() && !argument.required)) {
      if (!argument.required) continue;
      return Failure{ErrorKind::InvalidArgument,
                     argumentRefusal(argument.name, bareName(command.name), kMissing)};
    }
    if (!hasShape(*value, argument.kind)) {
      return Failure{
          ErrorKind::InvalidArgument,
          argumentRefusal(argument.name, bareName(command.name), expected(argument.kind))};
    }
  }
  return success();
}

void runCommand(const Command& command, const Json& args, const CallContext& caller,
                const Responder& respond) {
  if (Status checked = checkArguments(command, args); !checked) {
    for (const Argument& argument : command.arguments) {
      // An empty openChannel must not be called: std::function would throw.
      if (argument.kind != ArgumentKind::Channel || !caller.openChannel) continue;
      // Every declared channel is tried, whichever argument caused the refusal. An absent one
      // reaches openChannel as null, and a null result is skipped.
      if (const auto channel = caller.openChannel(argumentOrNull(args, argument.name))) {
        channel->close();
      }
    }
    return respond(checked.failed());
  }
  command.run(args, caller, respond);
}

std::optional<std::uint64_t> wholeNumber(const Json& value) {
  // This test comes first because is_number_integer is also true for unsigned values, and one
  // above INT64_MAX would not fit the signed read below.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= 0) return static_cast<std::uint64_t>(number);
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // The range is tested before the cast, which is undefined for a double that does not fit. -0.0
    // passes and becomes 0. Doubles stop below 2^63, while the unsigned form above goes up to 2^64
    // - 1.
    if (std::isfinite(number) && std::trunc(number) == number && number >= 0 && number < 0x1p63) {
      return static_cast<std::uint64_t>(number);
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> integerNumber(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(number);
    return std::nullopt;
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // -2^63 is itself an int64 and so included, 2^63 is not. INT64_MAX has no exact double and
    // would round up to 2^63, hence the strict bound.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -0x1p63 &&
        number < 0x1p63) {
      return static_cast<std::int64_t>(number);
    }
  }
  return std::nullopt;
}

const Json& argumentOrNull(const Json& args, std::string_view name) {
  // Static, so that the reference returned for an absent argument stays valid after the call.
  // Otherwise the reference leads into `args`, which must outlive its use.
  static const Json kNull;
  const Json* value = find(args, name);
  return value != nullptr ? *value : kNull;
}

}  // namespace orvalen
