#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orvalen::win32 {

// The program speaks UTF-8 inside and UTF-16 to Windows.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view text);

// The system's message for an error code, without the line break Windows ends it with;
// "unknown error" when there is none.
std::string systemMessage(DWORD code);

// Reads a text that a Windows function writes into a caller's buffer, growing the
// buffer until it fits. `fill(buffer, size)` returns the length it needs or wrote.
template <class Fill>
std::string readSystemText(Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return narrow(buffer);
    }
    buffer.resize(static_cast<std::size_t>(length) * 2);
  }
}

}  // namespace orvalen::win32
