#include "app/first_view_hint.hpp"

namespace orvalen {

std::optional<std::string> firstViewHint(const Json& studio) {
  const auto connection = studio.find("connection");
  if (connection == studio.end() || !connection->is_object()) return std::nullopt;
  const auto email = connection->find("email");
  if (email == connection->end() || !email->is_string() || email->get<std::string>().empty()) {
    return std::nullopt;
  }
  return std::string(R"(document.documentElement.setAttribute("data-start", "layout");)");
}

}  // namespace orvalen
