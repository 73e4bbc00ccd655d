#pragma once

#include <functional>

namespace orvalen::gtk {

// Runs `work` on the thread of the GTK main loop, from any thread.
void postToUiThread(std::function<void()> work);

}  // namespace orvalen::gtk
