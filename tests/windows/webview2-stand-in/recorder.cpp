/*
 * Writes the log and converts text between UTF-16 and UTF-8. A line goes both to memory, where
 * seen() looks for it, and to the file; one mutex guards the two, so lines from different threads
 * do not mix.
 */
#include "recorder.hpp"

#include <windows.h>

#include <fstream>

namespace stand_in {

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call only measures and the second fills; with an explicit length no terminating null
  // is counted.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

Recorder::Recorder(const std::wstring& path) {
  const auto slash = path.find_last_of(L"/\\");
  // For "logs/run.txt" the folder is "logs"; for a bare file name it is the current folder.
  folder_ = slash == std::wstring::npos ? L"." : path.substr(0, slash);
  {
    std::ifstream earlier(path.c_str());
    for (std::string line; std::getline(earlier, line);) {
      if (line.rfind("start ", 0) == 0) ++earlierStarts_;
    }
  }
  // Binary mode writes "\n" as a single byte.
  file_ = _wfopen(path.c_str(), L"ab");
}

Recorder::~Recorder() {
  if (file_ != nullptr) std::fclose(file_);
}

void Recorder::line(std::string_view text) {
  const std::lock_guard lock(mutex_);
  lines_.emplace_back(text);
  // Without a file the lines still reach memory, so seen() keeps working.
  if (file_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

bool Recorder::seen(std::string_view text) const {
  const std::lock_guard lock(mutex_);
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Recorder::keepBody(const std::string& body) {
  // For process 412 the first body is "body-412-1"; the name is returned even if its file could
  // not be opened.
  const std::string name =
      "body-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++bodies_);
  if (std::FILE* file = _wfopen((folder_ + L"/" + widen(name)).c_str(), L"wb")) {
    std::fwrite(body.data(), 1, body.size(), file);
    std::fclose(file);
  }
  return name;
}

}  // namespace stand_in
