#pragma once

#include <windows.h>

#include "platform/secret_store.hpp"

namespace orvalen {

// What a failed call of the Credential Manager means for the user. A Credential Manager
// that takes no credentials for this logon (a network or service logon, a policy) is
// no credential store at all: the run goes on with the token in memory.
Failure credentialManagerFailure(DWORD error);

}  // namespace orvalen
