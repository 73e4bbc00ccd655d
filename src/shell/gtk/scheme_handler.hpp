#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_context.hpp"

namespace orvalen::gtk {

inline constexpr const char* kApplicationScheme = "orvalen";

// Serves the embedded page under the application's own origin: every request gets
// its body, Content-Type and, for HTML, the page's Content-Security-Policy.
void registerApplicationScheme(WebKitWebContext* context, const AppContext& app);

}  // namespace orvalen::gtk
