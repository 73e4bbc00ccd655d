#include "platform/core_dumps.hpp"

#include <windows.h>

#include <cstdio>
#include <string>

namespace orvalen {
namespace {

// Leaves the heap out of the error reports of this process (werapi.h).
constexpr DWORD kReportWithoutHeap = 1;  // WER_FAULT_REPORTING_FLAG_NOHEAP

using WerSetFlagsFunction = HRESULT(WINAPI*)(DWORD);

}  // namespace

// Windows writes no dump file on its own; what leaves a crashed process is Windows Error
// Reporting's report, and without the heap it holds no token. WerSetFlags is looked up
// in kernel32, where Windows has it since Vista, so that no import library is needed.
Status turnOffCoreDumps() {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto setFlags = reinterpret_cast<WerSetFlagsFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "WerSetFlags")));
  if (setFlags == nullptr) {
    return Status::failure(ErrorKind::Unavailable,
                           "Fehlerberichte ließen sich nicht ohne Speicherinhalt einstellen "
                           "(WerSetFlags fehlt).");
  }
  const HRESULT set = setFlags(kReportWithoutHeap);
  if (FAILED(set)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(set));
    return Status::failure(ErrorKind::Io,
                           std::string("Fehlerberichte ließen sich nicht ohne Speicherinhalt "
                                       "einstellen (WerSetFlags: ") +
                               code + ")");
  }
  return success();
}

}  // namespace orvalen
