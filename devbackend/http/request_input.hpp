#pragma once

#include <httplib.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace sorterra {

// A request that cannot be served as sent; what() is the German reason for the client,
// status() the HTTP status (a 4xx unless the server itself failed).
class RequestError : public std::runtime_error {
 public:
  explicit RequestError(const std::string& reason, int status = 400)
      : std::runtime_error(reason), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// Far deeper than any record of the protocol; copying, comparing and writing a JSON
// value recurse once per level, so a body nested throughout would end the process.
inline constexpr int kMaxJsonDepth = 64;

// The body as a JSON object at most kMaxJsonDepth levels deep, or RequestError.
nlohmann::json jsonObjectBody(const httplib::Request& request);

// A whole number from the query, `fallback` when absent, RequestError when it is no
// number from `min` to `max`.
std::int64_t queryNumber(const httplib::Request& request, const std::string& name,
                         std::int64_t fallback, std::int64_t min, std::int64_t max);

// A member that must be a whole number from `min` to `max`, `fallback` when absent.
std::int64_t memberNumber(const nlohmann::json& object, const std::string& name,
                          std::int64_t fallback, std::int64_t min, std::int64_t max);

// A member that must be a string.
std::string memberString(const nlohmann::json& object, const std::string& name);

// When a client that was refused with 503 may ask again, in seconds.
inline constexpr const char* kRetryAfterSeconds = "5";

void replyText(httplib::Response& response, int status, const std::string& text);
void replyJson(httplib::Response& response, const nlohmann::json& value, int status = 200);

}  // namespace sorterra
