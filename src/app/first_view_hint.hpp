#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"

namespace orvalen {

// The page is built with the login view drawn into it, which a signed-in user must
// not see while the page's script starts. When the stored settings (studio.json)
// name the e-mail of a sign-in, this is the script that tells the page so before it
// is parsed; nullopt when they do not.
[[nodiscard]] std::optional<std::string> firstViewHint(const Json& studio);

}  // namespace orvalen
