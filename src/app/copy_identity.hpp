#pragma once

#include <string>

#include "updater/update_identity.hpp"

namespace orvalen {

// Who this running copy is, for the updater: its version and name, the platform it
// was built for, and how it was distributed.
UpdateIdentity copyIdentity(std::string version);

}  // namespace orvalen
