// Stands in for orvalen-studio.exe in the installer tests: it appends one record per
// start to launches.txt beside itself (whoever starts it need not pass the test's
// environment on). A record is the line "launch <package kind>" (the kind as the
// program reads its mark) and then one line "arg:<text>" per argument after the
// program path, in UTF-8, as the C runtime split the command line. How it was started
// goes to launch-facts.txt: "parent <process id>" and "installed <the version the list
// of installed programs shows then>".
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/win32/package_mark.hpp"

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring besideSelf(const wchar_t* name) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  return self.substr(0, self.find_last_of(L'\\') + 1) + name;
}

DWORD parentProcess() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parent;
}

// The DisplayVersion of the entry "Orvalen Studio" among the installed programs.
std::string installedVersion() {
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                    0, KEY_READ, &list) != ERROR_SUCCESS) {
    return "none";
  }
  std::string found = "none";
  wchar_t name[256];
  for (DWORD i = 0, size = 256;
       RegEnumKeyExW(list, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       ++i, size = 256) {
    wchar_t text[256];
    DWORD bytes = sizeof text;
    if (RegGetValueW(list, name, L"DisplayName", RRF_RT_REG_SZ, nullptr, text, &bytes) !=
            ERROR_SUCCESS ||
        std::wstring(text) != L"Orvalen Studio") {
      continue;
    }
    bytes = sizeof text;
    if (RegGetValueW(list, name, L"DisplayVersion", RRF_RT_REG_SZ, nullptr, text, &bytes) ==
        ERROR_SUCCESS) {
      found = utf8(text);
    }
  }
  RegCloseKey(list);
  return found;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  {
    const std::unique_ptr<FILE, FileCloser> facts(
        _wfopen(besideSelf(L"launch-facts.txt").c_str(), L"ab"));
    if (!facts) return 1;
    const std::string text =
        "parent " + std::to_string(parentProcess()) + "\ninstalled " + installedVersion() + "\n";
    std::fwrite(text.data(), 1, text.size(), facts.get());
  }
  const std::unique_ptr<FILE, FileCloser> out(_wfopen(besideSelf(L"launches.txt").c_str(), L"ab"));
  if (!out) return 1;
  std::string record = "launch " + orvalen::packageKindMark() + "\n";
  for (int i = 1; i < argc; ++i) record += "arg:" + utf8(argv[i]) + "\n";
  const bool written = std::fwrite(record.data(), 1, record.size(), out.get()) == record.size();
  return written && std::fflush(out.get()) == 0 ? 0 : 1;
}
