#pragma once

#include <httplib.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/result.hpp"

namespace sorterra {

// A request refused before it is served (for its head or at its admission), with the
// exact HTTP status that says why and the German reason for the client.
struct Refusal {
  std::string reason;
  int status = 400;
};

// Far deeper than any record of the protocol; copying, comparing and writing a JSON
// value recurse once per level, so a body nested throughout would end the process.
inline constexpr int kMaxJsonDepth = 64;

// What a route reads from a request. Each fails as InvalidArgument (400) with the
// German reason for the client when the request does not hold what it must.

// The body as a JSON object at most kMaxJsonDepth levels deep.
orvalen::Result<nlohmann::json> jsonObjectBody(const httplib::Request& request);

// A whole number from the query from `min` to `max`, `fallback` when absent.
orvalen::Result<std::int64_t> queryNumber(const httplib::Request& request, const std::string& name,
                                          std::int64_t fallback, std::int64_t min,
                                          std::int64_t max);

// A member that must be a whole number from `min` to `max`, `fallback` when absent.
orvalen::Result<std::int64_t> memberNumber(const nlohmann::json& object, const std::string& name,
                                           std::int64_t fallback, std::int64_t min,
                                           std::int64_t max);

// A member that must be a string.
orvalen::Result<std::string> memberString(const nlohmann::json& object, const std::string& name);

// When a client that was refused with 503 may ask again, in seconds.
inline constexpr const char* kRetryAfterSeconds = "5";

void replyText(httplib::Response& response, int status, const std::string& text);
void replyJson(httplib::Response& response, const nlohmann::json& value, int status = 200);

}  // namespace sorterra
