#pragma once

#include <vector>

#include "core/command.hpp"
#include "credential/credential_service.hpp"
#include "settings/store_service.hpp"

namespace orvalen {

// "store:read_with_token" {path, key, options}: what the page's settings are made of, in one
// round trip instead of three: the handle of the store `path` (opened as "store:load"
// opens it), the value of `key` in it ("store:get", null when absent) and the stored
// token ("credential:read"). Answers {"rid", "value", "token"} once the credential
// store has; any part failing fails the call with that part's text.
std::vector<Command> settingsReadCommands(StoreService& store, CredentialService& credential);

}  // namespace orvalen
