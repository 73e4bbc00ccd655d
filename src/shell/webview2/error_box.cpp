/*
 * Shows an error in a message box, which blocks until dismissed, unless the environment variable
 * is exactly 1.
 */
#include "shell/webview2/error_box.hpp"

#include <windows.h>

#include <cstdlib>
#include <string_view>

namespace orvalen::webview2 {

void showErrorBox(const std::wstring& text) {
  const char* suppressed = std::getenv("ORVALEN_NO_MESSAGE_BOXES");
  if (suppressed != nullptr && std::string_view(suppressed) == "1") return;
  MessageBoxW(nullptr, text.c_str(), L"Orvalen Studio", MB_OK | MB_ICONERROR);
}

}  // namespace orvalen::webview2
