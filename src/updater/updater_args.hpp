#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"
#include "updater/http_get.hpp"

namespace orvalen {

// What the updater's commands read of their arguments beyond the declared shape (see
// updater/updater_commands.cpp). A refusal names the argument and the command, as
// every command does. Absent and null mean the same.

// A list of [name, value] pairs of strings.
Result<std::vector<HttpHeader>> headersArgument(const Json& args, std::string_view command);

// Milliseconds, a whole number of at least 0.
Result<std::optional<std::chrono::milliseconds>> timeoutArgument(const Json& args,
                                                                 std::string_view command);

}  // namespace orvalen
