/*
 * Checks what a client sent and writes text and JSON answers. Each reader returns a Result whose
 * failure is InvalidArgument with a German sentence, so a route can pass it on unchanged and the
 * client gets a 400. A missing number becomes the fallback, while one that is present but wrong
 * fails. Bodies go through jsonObjectBody first: in a value that is no object the member readers
 * would find nothing, and memberNumber would quietly return its fallback.
 */
#include "http/request_input.hpp"

#include <charconv>

#include "core/bounded_json.hpp"

#include "knowledge/unit_json.hpp"

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Failure;
using orvalen::Result;

Failure notANumberFrom(const std::string& name, std::int64_t min, std::int64_t max) {
  return Failure{ErrorKind::InvalidArgument, "»" + name + "« muss eine ganze Zahl von " +
                                                 std::to_string(min) + " bis " +
                                                 std::to_string(max) + " sein."};
}

}  // namespace

Result<nlohmann::json> jsonObjectBody(const httplib::Request& request) {
  auto parsed = orvalen::parseBoundedJson(request.body, kMaxJsonDepth);
  if (!parsed) {
    return Result<nlohmann::json>::failure(
        ErrorKind::InvalidArgument,
        "Der Anfrageinhalt wird nicht angenommen: " + parsed.error() + ".");
  }
  if (!parsed.value().is_object()) {
    return Result<nlohmann::json>::failure(ErrorKind::InvalidArgument,
                                           "Der Anfrageinhalt muss ein JSON-Objekt sein.");
  }
  return std::move(parsed).value();
}

Result<std::int64_t> queryNumber(const httplib::Request& request, const std::string& name,
                                 std::int64_t fallback, std::int64_t min, std::int64_t max) {
  // The fallback is not checked against the range, so the caller has to pick a fitting one.
  if (!request.has_param(name)) return fallback;
  const std::string text = request.get_param_value(name);
  std::int64_t value = 0;
  // from_chars stops at the first character that does not fit, hence the comparison of `end`:
  // "12a" yields 12 but ends before the "a" and is refused. Empty text and numbers too large for
  // 64 bits come back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return notANumberFrom(name, min, max);
  }
  return value;
}

Result<std::int64_t> memberNumber(const nlohmann::json& object, const std::string& name,
                                  std::int64_t fallback, std::int64_t min, std::int64_t max) {
  const auto found = object.find(name);
  // An explicit null counts as absent here, whereas memberString refuses it.
  if (found == object.end() || found->is_null()) return fallback;
  // The type is tested before the value is read, since get would cut 2.5 down to 2. A 20.0 is
  // refused too, because it is parsed as a floating-point number.
  if (!found->is_number_integer() || found->get<std::int64_t>() < min ||
      found->get<std::int64_t>() > max) {
    return notANumberFrom(name, min, max);
  }
  return found->get<std::int64_t>();
}

Result<std::string> memberString(const nlohmann::json& object, const std::string& name) {
  const auto found = object.find(name);
  // An empty string passes; a route that needs content checks for that itself.
  if (found == object.end() || !found->is_string()) {
    return Result<std::string>::failure(ErrorKind::InvalidArgument,
                                        "»" + name + "« fehlt oder ist kein Text.");
  }
  return found->get<std::string>();
}

void replyText(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text, "text/plain; charset=utf-8");
}

void replyJson(httplib::Response& response, const nlohmann::json& value, int status) {
  response.status = status;
  response.set_content(jsonText(value), "application/json; charset=utf-8");
}

}  // namespace sorterra
