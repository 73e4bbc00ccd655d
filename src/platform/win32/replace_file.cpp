/*
 * Replaces a file as a whole, so that the target name keeps the old contents until the new ones
 * are complete. The contents go into a new, randomly named file beside the target, are flushed and
 * closed, and are then moved over it. The order matters: each step must succeed before the next
 * one starts.
 */
#include "platform/replace_file.hpp"

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/secure_random.hpp"
#include "platform/win32/unique_handle.hpp"

namespace orvalen {
namespace {

// Removes the temporary file unless it was moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::wstring& path() const { return path_; }
  // An empty path tells the destructor that there is nothing left to delete.
  void keep() { path_.clear(); }

 private:
  std::wstring path_;
};

Status failure(const char* step, DWORD error) {
  char code[16];
  std::snprintf(code, sizeof code, "%lu", static_cast<unsigned long>(error));
  return Status::failure(ErrorKind::Io, std::string(step) + " (Fehler " + code + ")");
}

// Not to be guessed: another user of a shared folder must not place a link there first.
Result<std::wstring> randomSuffix() {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::array<std::uint8_t, 4> random{};
  ORVALEN_TRY(secureRandomBytes(random));
  std::wstring text;
  for (const std::uint8_t byte : random) {
    // The high half goes first: 0xA7 becomes a7, so four bytes give eight digits.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace

Status replaceFile(const std::filesystem::path& target, std::string_view contents) {
  if (contents.size() > MAXDWORD) return failure("Die Datei ist zu groß", ERROR_FILE_TOO_LARGE);
  std::wstring temporaryPath;
  HANDLE created = INVALID_HANDLE_VALUE;
  // CREATE_NEW never opens an existing file, so a name already taken only costs another attempt,
  // 16 at most. Any other error would meet the next name too and ends the loop. Lying in the
  // target's folder lets the final move be a rename.
  for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporaryPath = target.wstring() + L"." + ORVALEN_TRY(randomSuffix()) + L".tmp";
    created = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  win32::UniqueHandle file(created);
  if (!file) {
    return failure("Die Zwischendatei konnte nicht angelegt werden", GetLastError());
  }
  TemporaryFile temporary(temporaryPath);

  DWORD written = 0;
  if (!WriteFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &written,
                 nullptr) ||
      written != contents.size()) {
    return failure("Die Zwischendatei konnte nicht geschrieben werden", GetLastError());
  }
  // Flushed before the move, or a power loss could leave the target name on incomplete data.
  if (!FlushFileBuffers(file.get())) {
    return failure("Die Zwischendatei konnte nicht auf die Platte geschrieben werden",
                   GetLastError());
  }
  // The handle shares nothing, so the move would fail while it is open.
  if (!file.close()) {
    return failure("Die Zwischendatei konnte nicht geschlossen werden", GetLastError());
  }
  // Without the first flag an existing target makes the move fail; the second delays the return
  // until the move is on disk.
  if (!MoveFileExW(temporary.path().c_str(), target.wstring().c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("Die Datei konnte nicht ersetzt werden", GetLastError());
  }
  temporary.keep();
  return success();
}

}  // namespace orvalen
