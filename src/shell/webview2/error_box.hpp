#pragma once

#include <string>

namespace orvalen::webview2 {

// The program has no console: why it cannot run is told in an error box titled
// "Orvalen Studio", which waits for the user's OK. Not shown when
// ORVALEN_NO_MESSAGE_BOXES=1 (tests, where nobody clicks).
void showErrorBox(const std::wstring& text);

}  // namespace orvalen::webview2
