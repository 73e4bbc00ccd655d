// Installs an MSI through Windows Installer's own function, with a property line as
// msiexec hands it on, so that a test can give the package a property value holding
// quotes without msiexec's command-line parsing in between. Input: a UTF-8 file whose
// first line is the package path and whose second line is the property line. Exit code:
// the function's result (0 on success).
#include <windows.h>

#include <msi.h>

#include <fstream>
#include <string>

#include "platform/win32/system_text.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string package;
  std::string properties;
  if (!std::getline(in, package) || !std::getline(in, properties)) return 3;
  MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
  return static_cast<int>(MsiInstallProductW(orvalen::win32::widen(package).c_str(), orvalen::win32::widen(properties).c_str()));
}
