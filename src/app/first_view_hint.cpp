#include "app/first_view_hint.hpp"

#include <array>
#include <string_view>

namespace orvalen {

std::string firstViewHint(const Json& studio, std::optional<bool> tokenStored) {
  // Only what the first views show; anything else the file holds stays in the host.
  constexpr std::array<std::string_view, 4> kShown{"mode", "email", "localDirectPort",
                                                   "localTunnelPort"};
  Json connection(nullptr);
  if (const auto stored = studio.find("connection");
      stored != studio.end() && stored->is_object()) {
    connection = Json::object();
    for (const std::string_view member : kShown) {
      if (const auto value = stored->find(member); value != stored->end()) {
        connection[std::string(member)] = *value;
      }
    }
    // A token an older version left in the file signs the user in as well: that it is
    // there is passed on, never the token.
    if (const auto token = stored->find("token");
        token != stored->end() && token->is_string() && !token->get<std::string>().empty()) {
      connection["token"] = "stored";
    }
  }
  const Json facts{{"connection", connection},
                   {"tokenStored", tokenStored ? Json(*tokenStored) : Json(nullptr)}};
  // Escaped to ASCII: the text stands in a script whatever the stored e-mail holds.
  return "window.__ORVALEN_START__ = Object.freeze(" +
         facts.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
}

}  // namespace orvalen
