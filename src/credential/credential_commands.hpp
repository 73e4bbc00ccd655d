#pragma once

#include <vector>

#include "core/command.hpp"
#include "credential/credential_service.hpp"

namespace orvalen {

// "credential:read" (the token or null), "credential:write" {token},
// "credential:remove" and "credential:keeping" (whether the token outlives the run).
std::vector<Command> credentialCommands(CredentialService& credential);

}  // namespace orvalen
