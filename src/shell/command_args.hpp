#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace orvalen {

// The bridge's check of a host command's named arguments, done before the command
// runs. A refusal names the argument and the command:
//   invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535
// Arguments that a command does not ask for are ignored.

// A JSON string.
Result<std::string> stringArgument(const nlohmann::json& args, std::string_view name,
                                   std::string_view command);

// A whole number from 0 to 65535. A whole-valued JSON float (18800.0) counts as the
// integer it equals: the page's numbers are doubles, and one that holds an integer is
// that integer however it was written.
Result<std::uint16_t> portArgument(const nlohmann::json& args, std::string_view name,
                                   std::string_view command);

}  // namespace orvalen
