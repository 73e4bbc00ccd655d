#include "platform/download_folder.hpp"

#include <windows.h>
// Order matters: shlobj.h needs the types of windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <string>

namespace orvalen {
namespace {

struct CoTaskMemFreer {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};

}  // namespace

Result<std::filesystem::path> downloadFolder() {
  PWSTR raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DEFAULT, nullptr, &raw);
  // The buffer must be freed even when the call fails.
  const std::unique_ptr<wchar_t, CoTaskMemFreer> folder(raw);
  if (FAILED(result) || !folder) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return Result<std::filesystem::path>::failure(
        ErrorKind::Unavailable, std::string("Der Download-Ordner ist unbekannt (Fehler ") + code + ").");
  }
  return std::filesystem::path(folder.get());
}

}  // namespace orvalen
