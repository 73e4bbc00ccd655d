/*
 * Matches a request's Origin header against a fixed list by exact string comparison and writes
 * CORS headers accordingly. Both header-writing methods rely on the same check, one for ordinary
 * responses and one for OPTIONS preflights.
 */
#include "http/cors.hpp"

#include <algorithm>

namespace sorterra {

std::vector<std::string> defaultAllowedOrigins() {
  return {"orvalen://localhost", "http://localhost:3400", "http://127.0.0.1:3400"};
}

bool CorsPolicy::allows(const std::string& origin) const {
  return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void CorsPolicy::decorate(const httplib::Request& request, httplib::Response& response) const {
  // Set for refused origins too: the answer depends on Origin, so a shared cache must not reuse it
  // for another one.
  response.set_header("Vary", "Origin");
  const std::string origin = request.get_header_value("Origin");
  if (allows(origin)) response.set_header("Access-Control-Allow-Origin", origin);
}

void CorsPolicy::answerPreflight(const httplib::Request& request,
                                 httplib::Response& response) const {
  const std::string origin = request.get_header_value("Origin");
  if (!allows(origin)) {
    response.status = 403;
    response.set_content("Diese Herkunft darf sorterra-dev nicht aufrufen.",
                         "text/plain; charset=utf-8");
    return;
  }
  // Access-Control-Allow-Origin is not set here but in decorate; browsers need it on a preflight
  // answer as well.
  response.status = 204;
  response.set_header("Access-Control-Allow-Methods", "GET, POST, PATCH, DELETE, OPTIONS");
  response.set_header("Access-Control-Allow-Headers", "X-Sorterra-Token, Content-Type");
  // In seconds: a browser may reuse this answer for up to ten minutes.
  response.set_header("Access-Control-Max-Age", "600");
  // Chromium asks before a page reaches a loopback address.
  if (request.get_header_value("Access-Control-Request-Private-Network") == "true") {
    response.set_header("Access-Control-Allow-Private-Network", "true");
  }
}

}  // namespace sorterra
