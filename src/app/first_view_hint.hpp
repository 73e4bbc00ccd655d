#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"

namespace orvalen {

// The page is built with its first views drawn into it (the login view, and the
// layout of a signed-in user), which it fills and shows before its script has run.
// This is the script that tells it, before it is parsed, what the host knows of the
// stored settings: the members of studio.json's "connection" record that those views
// show, and whether the credential store holds a token (nullopt: not known in time).
// No token ever goes into it. The page applies its own rules to the record, so a
// damaged one is passed on as it is.
[[nodiscard]] std::string firstViewHint(const Json& studio, std::optional<bool> tokenStored);

}  // namespace orvalen
