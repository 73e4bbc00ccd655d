// Starts a program the way the updater does, through the Windows shell with one
// parameter line (so that no Unix-to-Windows quoting stands between the test and the
// installer), then waits for it and exits with its exit code. Input: a UTF-8 file whose
// first line is the program and whose second line is the parameter line.
#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/win32/system_text.hpp"

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string program;
  std::string parameters;
  if (!std::getline(in, program) || !std::getline(in, parameters)) return 3;
  const std::wstring file = orvalen::win32::widen(program);
  const std::wstring params = orvalen::win32::widen(parameters);

  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = params.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteExW(&info) || info.hProcess == nullptr) return 4;
  const std::unique_ptr<void, HandleCloser> process(info.hProcess);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 5;
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}
