#pragma once

#include <nlohmann/json.hpp>

namespace orvalen {

// The one JSON type of the host: arguments and answers of commands, stored settings,
// the update manifest.
using Json = nlohmann::json;

}  // namespace orvalen
