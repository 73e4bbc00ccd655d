#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/command.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// The check of a command's named arguments, done before the command runs. A refusal
// names the argument and the command:
//   invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535
// Arguments that a command does not declare are ignored.

// The refusal text for `argument` of `command` (its bare name, "load" for "store:load").
std::string argumentRefusal(std::string_view argument, std::string_view command,
                            std::string_view reason);

// Checks `args` (an object; anything else counts as one without members) against the
// command's declared arguments, in their order; the first refusal wins.
[[nodiscard]] Status checkArguments(const Command& command, const Json& args);

// Runs `command` once its arguments pass the check; a refused call is answered with
// the refusal, and still tells the page that its channels are closed, so that it can
// let go of their callbacks.
void runCommand(const Command& command, const Json& args, const CallContext& caller,
                const Responder& respond);

// A JSON number holding a whole number from 0 up. The page's numbers are doubles, and
// one that holds an integer is that integer however it was written.
std::optional<std::uint64_t> wholeNumber(const Json& value);

// The same from any integer, below 0 included.
std::optional<std::int64_t> integerNumber(const Json& value);

// A declared argument's value after the check, or null when an optional one is absent.
const Json& argumentOrNull(const Json& args, std::string_view name);

}  // namespace orvalen
