#pragma once

#include <string>

namespace orvalen {

// The address a redirect from `base` leads to: `location` as it stands when it names a
// scheme, otherwise resolved against `base` (an absolute URL): "//host/…" keeps the
// scheme, "/…" the origin, "?…" the path, anything else the path's folder.
std::string redirectTarget(const std::string& base, const std::string& location);

// How many redirects a request follows before it gives up, on every platform.
inline constexpr int kMaxRedirects = 10;

// The statuses whose Location is followed; any other is the final answer.
bool isRedirect(long status);

// Why a request stopped at a redirect: one too many.
std::string tooManyRedirectsText();

// Why an address without https is not fetched: given, or `redirected` to.
std::string notHttpsText(const std::string& url, bool redirected);

}  // namespace orvalen
