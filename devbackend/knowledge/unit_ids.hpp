#pragma once

#include <string>

namespace sorterra {

// A fresh unit id ("u-" and 16 hex digits). Random rather than derived from the text,
// so that ingesting the same file twice proposes new units that the duplicate check
// can point out, instead of silently colliding with stored ones.
std::string newUnitId();

}  // namespace sorterra
