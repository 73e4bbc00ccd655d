/*
 * Reads named arguments from a command's JSON and turns each into a C++ value or a refusal text.
 * Each reader looks its argument up with find, which maps absent and null to the same null
 * pointer, and checks the JSON type before converting, so a wrong type becomes a refusal instead
 * of an exception. The functions share no state.
 */
#include "services/updater_args.hpp"

#include <cmath>

namespace orvalen {
namespace {

using Json = nlohmann::json;

std::string refusal(std::string_view name, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(name).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// The result points into args and is valid only while args is. If args is not an object, every
// argument counts as absent: a handle is then reported missing, and the optional ones take their
// defaults.
const Json* find(const Json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(name);
  return it == args.end() || it->is_null() ? nullptr : &*it;
}

// A JSON number that holds a whole number from 0 up; the page's numbers are doubles.
std::optional<std::uint64_t> wholeNumber(const Json& value) {
  // Unsigned comes first because is_number_integer is also true for unsigned values, and one above
  // INT64_MAX would turn negative when read as int64_t.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= 0) return static_cast<std::uint64_t>(number);
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 3.0 gives 3, while 2.5 and -1.0 are refused. The bounds are needed because casting a double
    // outside the target's range is undefined; 0x1p63 is 2 to the power of 63.
    if (std::isfinite(number) && std::trunc(number) == number && number >= 0 && number < 0x1p63) {
      return static_cast<std::uint64_t>(number);
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::uint64_t> handleArgument(const Json& args, std::string_view name,
                                     std::string_view command) {
  const Json* value = find(args, name);
  if (value == nullptr) {
    return Result<std::uint64_t>::failure(refusal(name, command, "the argument is missing"));
  }
  const auto number = wholeNumber(*value);
  if (!number)
    return Result<std::uint64_t>::failure(refusal(name, command, "expected a whole number"));
  return *number;
}

Result<std::vector<HttpHeader>> headersArgument(const Json& args, std::string_view command) {
  using Answer = Result<std::vector<HttpHeader>>;
  std::vector<HttpHeader> headers;
  const Json* value = find(args, "headers");
  if (value == nullptr) return headers;
  const auto refused = [command] {
    return Answer::failure(refusal("headers", command, "expected a list of [name, value] pairs"));
  };
  if (!value->is_array()) return refused();
  for (const Json& pair : *value) {
    // The size is tested before the indexing, which must not go past the end of a const array.
    // ["Accept", "text/plain"] passes; a lone ["Accept"] refuses the whole list, including the
    // pairs already collected.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return refused();
    }
    HttpHeader header{pair[0].get<std::string>(), pair[1].get<std::string>()};
    if (!isSendableHeader(header)) {
      // The value is never quoted: it may be a credential.
      return Answer::failure(
          refusal("headers", command, "the header \"" + header.first + "\" is not valid"));
    }
    headers.push_back(std::move(header));
  }
  return headers;
}

Result<std::optional<std::chrono::milliseconds>> timeoutArgument(const Json& args,
                                                                 std::string_view command) {
  using Answer = Result<std::optional<std::chrono::milliseconds>>;
  const Json* value = find(args, "timeout");
  if (value == nullptr) return std::optional<std::chrono::milliseconds>();
  const auto number = wholeNumber(*value);
  // The limit is checked before the conversion to milliseconds: 2147483647, about 24.8 days, is
  // accepted and 2147483648 is not. A timeout of 0 is a value of its own, distinct from the empty
  // optional returned for an absent one.
  if (!number || *number > static_cast<std::uint64_t>(INT32_MAX)) {
    return Answer::failure(refusal("timeout", command, "expected milliseconds, a whole number"));
  }
  return std::optional(std::chrono::milliseconds(*number));
}

Result<std::optional<std::string>> optionalTextArgument(const Json& args, std::string_view name,
                                                        std::string_view command) {
  using Answer = Result<std::optional<std::string>>;
  const Json* value = find(args, name);
  // An empty optional means not given, whereas an empty string is passed on as a value.
  if (value == nullptr) return std::optional<std::string>();
  if (!value->is_string()) return Answer::failure(refusal(name, command, "expected a string"));
  return std::optional(value->get<std::string>());
}

Result<bool> flagArgument(const Json& args, std::string_view name, std::string_view command) {
  const Json* value = find(args, name);
  if (value == nullptr) return false;
  // Nothing is converted to a boolean: 0, 1 and "true" are refused, and only an absent or null
  // flag becomes false.
  if (!value->is_boolean())
    return Result<bool>::failure(refusal(name, command, "expected a boolean"));
  return value->get<bool>();
}

}  // namespace orvalen
