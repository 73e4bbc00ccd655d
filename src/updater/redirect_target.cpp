/*
 * Works out where a redirect leads by joining strings, without a full URL parser, and supplies the
 * redirect rules and messages. The branches of redirectTarget go from the most complete form of
 * `location` to the least, so their order matters.
 */
#include "updater/redirect_target.hpp"

namespace orvalen {

std::string redirectTarget(const std::string& base, const std::string& location) {
  const std::size_t colon = location.find(':');
  const std::size_t delimiter = location.find_first_of("/?#");
  // A colon after a slash, as in "a/b:c", belongs to the path and names no scheme.
  if (colon != std::string::npos && (delimiter == std::string::npos || colon < delimiter)) {
    return location;
  }
  const std::size_t schemeEnd = base.find("://");
  if (schemeEnd == std::string::npos) return location;
  // Must come before the test for a single "/", which would match too.
  if (location.starts_with("//")) return base.substr(0, schemeEnd + 1) + location;

  const std::size_t pathStart = base.find_first_of("/?#", schemeEnd + 3);
  const std::string origin = base.substr(0, pathStart);
  if (location.starts_with("/")) return origin + location;

  const std::string path =
      pathStart == std::string::npos
          ? "/"
          : base.substr(pathStart, base.find_first_of("?#", pathStart) - pathStart);
  const std::string pathOnly = path.starts_with("/") ? path : "/" + path;
  if (location.starts_with("?") || location.empty()) return origin + pathOnly + location;
  return origin + pathOnly.substr(0, pathOnly.rfind('/') + 1) + location;
}

bool isRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string tooManyRedirectsText() {
  return "zu viele Weiterleitungen (mehr als " + std::to_string(kMaxRedirects) + ")";
}

std::string notHttpsText(const std::string& url, bool redirected) {
  return (redirected ? "Weiterleitung auf eine Adresse ohne https abgelehnt: "
                     : "nur https-Adressen werden geladen: ") +
         url;
}

}  // namespace orvalen
