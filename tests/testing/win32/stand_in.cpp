// Stands in for the programs that the host starts on Windows (ssh, an NSIS installer,
// msiexec), so that a test sees exactly what such a program was given. The test sets
// it up through the environment, which the program inherits:
//   ORVALEN_STAND_IN_RECORD  file that receives the raw command line and then each
//                            argument as the C runtime split it, UTF-8, each ended by NUL
//   ORVALEN_STAND_IN_READY   name of an event to signal once the record is written
//   ORVALEN_STAND_IN_EXIT    end at once with this exit code; without it the program
//                            runs until it is terminated, like a live ssh forward
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"

namespace {

std::optional<std::wstring> environmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using orvalen::win32::narrow;
  if (const auto record = environmentVariable(L"ORVALEN_STAND_IN_RECORD")) {
    std::ofstream out(std::filesystem::path(*record), std::ios::binary | std::ios::trunc);
    out << narrow(GetCommandLineW()) << '\0';
    for (int i = 0; i < argc; ++i) out << narrow(argv[i]) << '\0';
    if (!out.flush()) return 120;
  }
  if (const auto ready = environmentVariable(L"ORVALEN_STAND_IN_READY")) {
    const orvalen::win32::UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, ready->c_str()));
    if (!event || !SetEvent(event.get())) return 121;
  }
  if (const auto exitCode = environmentVariable(L"ORVALEN_STAND_IN_EXIT")) {
    return std::stoi(*exitCode);
  }
  Sleep(INFINITE);
  return 0;
}
