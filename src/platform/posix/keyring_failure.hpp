#pragma once

#include <glib.h>

#include "platform/secret_store.hpp"

namespace orvalen {

// What a failed libsecret call means for the user, from its error's domain and code
// alone: the message libsecret and D-Bus attach is English and technical, and never
// reaches the page. `sessionBus`: whether this session names a D-Bus session bus at all
// (without one every call fails, with a generic error code).
Failure keyringFailure(GQuark domain, int code, bool sessionBus);

}  // namespace orvalen
