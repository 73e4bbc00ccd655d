#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace orvalen::webview2 {

// "0x80070002": a failed call's code as Windows shows it.
inline std::string hresultCode(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  return code;
}

// "what (0x80070002)": a failed call of the web view or of COM, for the fatal message.
inline std::string hresultText(const char* what, HRESULT hr) {
  return std::string(what) + " (" + hresultCode(hr) + ")";
}

}  // namespace orvalen::webview2
