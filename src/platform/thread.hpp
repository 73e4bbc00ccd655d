#pragma once

#include <cstddef>
#include <functional>

namespace orvalen {

// Runs `work` on a new thread with the given stack size and waits for it. An exception
// thrown by `work` is rethrown here. Throws std::system_error when no such thread can
// be created.
void runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work);

}  // namespace orvalen
