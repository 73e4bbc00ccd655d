/*
 * Gives the folder of the running executable: C:\a\b.exe yields C:\a, and a path without a slash
 * yields an empty string.
 */
#include "platform/program_folder.hpp"

#include <windows.h>

#include "platform/win32/system_text.hpp"

namespace orvalen {

std::string programFolder() {
  const std::string path = win32::readSystemText(
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace orvalen
