#pragma once

#include <vector>

#include "core/command.hpp"
#include "credential/credential_service.hpp"

namespace orvalen {

// "credential:read" (the token or null), "credential:write" {token} and
// "credential:remove".
std::vector<Command> credentialCommands(CredentialService& credential);

}  // namespace orvalen
