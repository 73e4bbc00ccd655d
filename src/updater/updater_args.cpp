#include "updater/updater_args.hpp"

#include "core/command_args.hpp"

namespace orvalen {

Result<std::vector<HttpHeader>> headersArgument(const Json& args, std::string_view command) {
  std::vector<HttpHeader> headers;
  const Json* value = presentMember(args, "headers");
  if (value == nullptr) return headers;
  const Failure refused{
      ErrorKind::InvalidArgument,
      argumentRefusal("headers", command, "expected a list of [name, value] pairs")};
  if (!value->is_array()) return refused;
  for (const Json& pair : *value) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return refused;
    }
    HttpHeader header{pair[0].get<std::string>(), pair[1].get<std::string>()};
    if (!isSendableHeader(header)) {
      // The value is never quoted: it may be a credential.
      return Failure{
          ErrorKind::InvalidArgument,
          argumentRefusal("headers", command, "the header \"" + header.first + "\" is not valid")};
    }
    headers.push_back(std::move(header));
  }
  return headers;
}

Result<std::optional<std::chrono::milliseconds>> timeoutArgument(const Json& args,
                                                                 std::string_view command) {
  const Json* value = presentMember(args, "timeout");
  if (value == nullptr) return std::optional<std::chrono::milliseconds>();
  const auto number = wholeNumber(*value);
  if (!number || *number > static_cast<std::uint64_t>(INT32_MAX)) {
    return Failure{ErrorKind::InvalidArgument,
                   argumentRefusal("timeout", command, "expected milliseconds, a whole number")};
  }
  return std::optional(std::chrono::milliseconds(*number));
}

}  // namespace orvalen
