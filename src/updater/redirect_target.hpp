#pragma once

#include <string>

namespace orvalen {

// The address a redirect from `base` leads to: `location` as it stands when it names a
// scheme, otherwise resolved against `base` (an absolute URL): "//host/…" keeps the
// scheme, "/…" the origin, "?…" the path, anything else the path's folder.
std::string redirectTarget(const std::string& base, const std::string& location);

}  // namespace orvalen
