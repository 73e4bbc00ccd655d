#pragma once

#include <string>

#include "shell/app_context.hpp"
#include "shell/page_trust.hpp"

namespace orvalen {

// The application's own origin: the custom scheme the window serves the page under.
inline constexpr const char* kApplicationOrigin = "orvalen://localhost";

// The address the window opens first: the embedded page, or in a development build
// the development server.
std::string startAddress(const AppContext& app);

// The origins whose documents are the application's own.
ApplicationOrigins applicationOrigins(const AppContext& app);

}  // namespace orvalen
