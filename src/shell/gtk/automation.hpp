#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_config.hpp"

namespace orvalen::gtk {

// Lets a WebDriver session drive the one window: the session's request for a web view
// is answered with the application's own view, created for automation.
void allowAutomation(WebKitWebContext* context, WebKitWebView* view, const Identity& identity);

}  // namespace orvalen::gtk
