// Stands in for orvalen-studio.exe in the installer tests: it appends one record per
// start to launches.txt beside itself (an installer's launch need not pass the test's
// environment on). A record is the line "launch <package kind>" (the kind as the
// program reads its mark) and then one line "arg:<text>" per argument after the
// program path, in UTF-8, as the C runtime split the command line.
#include <windows.h>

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

std::wstring recordPath() {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  return self.substr(0, self.find_last_of(L'\\') + 1) + L"launches.txt";
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::unique_ptr<FILE, FileCloser> out(_wfopen(recordPath().c_str(), L"ab"));
  if (!out) return 1;
  std::string record = "launch " + orvalen::packageKindMark() + "\n";
  for (int i = 1; i < argc; ++i) record += "arg:" + utf8(argv[i]) + "\n";
  const bool written = std::fwrite(record.data(), 1, record.size(), out.get()) == record.size();
  return written && std::fflush(out.get()) == 0 ? 0 : 1;
}
