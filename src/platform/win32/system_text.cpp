/*
 * Converts text between UTF-8 and the UTF-16 of the Windows API, and fetches Windows error
 * messages as UTF-8 through the same conversion. Each converter calls the API twice, first for the
 * size and then to fill a buffer of just that size. A failed size query gives an empty string, not
 * an error.
 */
#include "platform/win32/system_text.hpp"

#include <cwctype>
#include <memory>

namespace orvalen::win32 {

std::wstring widen(std::string_view utf8) {
  // The API treats a length of 0 as an error, so empty input is answered here.
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  }
  return text;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
  }
  return utf8;
}

std::string systemMessage(DWORD code) {
  wchar_t* raw = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to its own buffer, hence the cast of &raw
  // and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, since no
  // arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(raw, &LocalFree);
  if (length == 0 || !owned) return "unknown error";
  std::wstring_view message(owned.get(), length);
  while (!message.empty() && std::iswspace(message.back())) message.remove_suffix(1);
  return narrow(message);
}

}  // namespace orvalen::win32
