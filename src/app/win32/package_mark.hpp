#pragma once

#include <string>

namespace orvalen {

// How this copy was distributed ("msi" or "nsis"), as scripts/mark-package-kind wrote
// it into the executable when the installer was made; empty for an unmarked copy.
std::string packageKindMark();

}  // namespace orvalen
