#pragma once

#include "shell/app_config.hpp"

namespace orvalen {

// The application's identity towards the desktop; names its per-user folders.
inline constexpr const char* kApplicationIdentifier = "com.orvalen.studio";

// The configuration as built into this executable. `developmentBuild` selects the
// development server as the page's source.
AppConfig applicationConfig(bool developmentBuild);

}  // namespace orvalen
