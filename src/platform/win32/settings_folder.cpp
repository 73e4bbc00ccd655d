#include "platform/settings_folder.hpp"

#include "platform/data_folder.hpp"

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

// The identifier's folder below a known folder of the user.
static Result<std::filesystem::path> knownFolder(REFKNOWNFOLDERID id,
                                                 std::string_view applicationIdentifier) {
  PWSTR raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  // The buffer must be freed even when the call fails.
  const std::unique_ptr<wchar_t, CoTaskMemFreer> folder(raw);
  if (FAILED(result) || !folder) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return Result<std::filesystem::path>::failure(
        ErrorKind::NotFound,
        std::string("Der Ordner für Anwendungsdaten ist unbekannt (Fehler ") + code + ").");
  }
  // The identifier is ASCII; the folder is UTF-16 and may hold any character.
  return std::filesystem::path(folder.get()) /
         std::filesystem::path(
             std::wstring(applicationIdentifier.begin(), applicationIdentifier.end()));
}

Result<std::filesystem::path> settingsFolder(std::string_view applicationIdentifier) {
  return knownFolder(FOLDERID_RoamingAppData, applicationIdentifier);
}

Result<std::filesystem::path> dataFolder(std::string_view applicationIdentifier) {
  return knownFolder(FOLDERID_LocalAppData, applicationIdentifier);
}

}  // namespace orvalen
