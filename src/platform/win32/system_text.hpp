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

}  // namespace orvalen::win32
