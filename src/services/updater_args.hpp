#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"
#include "services/http_get.hpp"

namespace orvalen {

// The named arguments of the updater's commands. A refusal names the argument and
// the command, as every host command does:
//   invalid args `rid` for command `download_and_install`: expected a whole number
// Absent and null mean the same; only `rid`-like handles are required.

Result<std::uint64_t> handleArgument(const nlohmann::json& args, std::string_view name,
                                     std::string_view command);

// A list of [name, value] pairs of strings.
Result<std::vector<HttpHeader>> headersArgument(const nlohmann::json& args,
                                                std::string_view command);

// Milliseconds, a whole number of at least 0.
Result<std::optional<std::chrono::milliseconds>> timeoutArgument(const nlohmann::json& args,
                                                                 std::string_view command);

Result<std::optional<std::string>> optionalTextArgument(const nlohmann::json& args,
                                                        std::string_view name,
                                                        std::string_view command);

Result<bool> flagArgument(const nlohmann::json& args, std::string_view name,
                          std::string_view command);

}  // namespace orvalen
