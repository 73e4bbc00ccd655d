#pragma once

#include <cstddef>
#include <functional>

#include "core/result.hpp"

namespace orvalen {

// Runs `work` on a new thread with the given stack size and waits for it. Fails as
// Unavailable when no such thread can be created; an exception that `work` lets out
// comes back as an Internal failure with its text, never as an exception.
Status runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work);

}  // namespace orvalen
