#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace orvalen {

struct ThreadCreationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs `work` on a new thread with the given stack size and waits for it. An exception
// thrown by `work` is rethrown here. Throws ThreadCreationError when no such thread can
// be created.
void runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work);

}  // namespace orvalen
