/*
 * Reads and replaces whole files that must be ordinary files in an ordinary folder, refusing
 * links, directories and devices in their place. Both entry points make the path absolute, then
 * check the folder, then the file. A read repeats the file check on the opened handle and takes at
 * most one byte more than the reported size. A replacement creates a missing folder, checks it
 * again and leaves the writing to replaceFile. Callers tell the outcomes apart by ErrorKind.
 */
#include "platform/private_file.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/replace_file.hpp"
#include "platform/win32/unique_handle.hpp"

// The user's application-data folders carry the profile's access list, which keeps
// other users out; what can still redirect a file there is a link or a junction in its
// place or in the folder's, and a pipe or device name in the file's. Those are refused.
namespace orvalen {
namespace {

namespace fs = std::filesystem;

// Keeps the text in UTF-8; path.string() would convert it to the ANSI code page on Windows and
// could fail on some names.
std::string pathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

Failure refusal(const fs::path& path, const std::string& problem, const std::string& remedy) {
  return Failure{ErrorKind::Refused,
                 "Orvalen Studio benutzt " + pathText(path) + " nicht: " + problem + ". " + remedy};
}

Failure systemFailure(const std::string& what, DWORD error) {
  std::array<char, 16> code{};
  std::snprintf(code.data(), code.size(), "%lu", static_cast<unsigned long>(error));
  return Failure{ErrorKind::Io, what + " (Fehler " + code.data() + ")"};
}

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder, when it exists and is a folder in its own right; ErrorKind::NotFound
// when it does not exist.
Status checkFolder(const fs::path& folder) {
  const DWORD attributes = GetFileAttributesW(folder.wstring().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (isMissing(error)) return Status::failure(ErrorKind::NotFound, pathText(folder));
    return systemFailure("Der Ordner " + pathText(folder) + " ließ sich nicht prüfen", error);
  }
  // The attributes are the link's own, not its target's. A link to a folder carries the directory
  // bit too, so this test has to come before that one.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return refusal(folder,
                   "der Ordner ist ein Verweis (symbolischer Link oder Verbindungspunkt), und "
                   "Verweisen folgt das Programm bei seinen eigenen Dateien nicht",
                   "Bitte den Verweis durch den Ordner selbst ersetzen.");
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return refusal(folder, "das ist eine Datei, kein Ordner", "Bitte entfernen oder umbenennen.");
  }
  return success();
}

// No value means the file is usable. Taking the attributes as an argument lets the check by path
// and the later one by handle apply the same rule.
std::optional<Failure> attributesProblem(const fs::path& file, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return refusal(file,
                   "die Datei ist ein Verweis (symbolischer Link), und Verweisen folgt das "
                   "Programm bei seinen eigenen Dateien nicht",
                   "Bitte den Verweis durch die Datei selbst ersetzen.");
  }
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return refusal(file, "das ist keine gewöhnliche Datei", "Bitte entfernen oder umbenennen.");
  }
  return std::nullopt;
}

// Whether something is in the file's place; refused when it is no file to use.
Result<bool> fileExists(const fs::path& file) {
  const DWORD attributes = GetFileAttributesW(file.wstring().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // An absent file is a valid answer here; with another error nothing is known about the place,
    // so that is a failure.
    if (isMissing(error)) return false;
    return systemFailure(pathText(file) + " ließ sich nicht prüfen", error);
  }
  if (auto problem = attributesProblem(file, attributes)) return *problem;
  return true;
}

// Builds the path part by part, parents first, because CreateDirectoryW makes one level at a time.
// For C:\a\b the prefixes are C:, C:\, C:\a and C:\a\b; the first two have no relative path and
// are skipped. A name that already exists is accepted whatever it is, so the caller checks the
// folder again.
Status createFolders(const fs::path& folder) {
  fs::path path;
  for (const fs::path& part : folder) {
    path /= part;
    if (!path.has_relative_path()) continue;  // the drive
    if (!CreateDirectoryW(path.wstring().c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return systemFailure("Der Ordner " + pathText(path) + " ließ sich nicht anlegen",
                           GetLastError());
    }
  }
  return success();
}

}  // namespace

Result<std::string> readPrivateFile(const fs::path& requested, std::size_t maxBytes) {
  using Answer = Result<std::string>;
  // A bare name such as studio.json has an empty parent path; made absolute, it has a folder to
  // check.
  const fs::path file = fs::absolute(requested);
  const auto missing = [&file] {
    return Answer::failure(ErrorKind::NotFound, "Die Datei " + pathText(file) + " fehlt.");
  };
  if (const Status folder = checkFolder(file.parent_path()); !folder) {
    if (folder.kind() == ErrorKind::NotFound) return missing();
    return folder.failed();
  }
  if (!ORVALEN_TRY(fileExists(file))) return missing();
  // Not through a link that took the file's place since the check.
  win32::UniqueHandle opened(CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
  if (!opened) {
    const DWORD error = GetLastError();
    // The file can vanish between the check and the opening, which still counts as missing.
    if (isMissing(error)) return missing();
    return Answer(systemFailure(pathText(file) + " ließ sich nicht öffnen", error));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(opened.get(), &information)) {
    return Answer(systemFailure(pathText(file) + " ließ sich nicht prüfen", GetLastError()));
  }
  if (auto problem = attributesProblem(file, information.dwFileAttributes)) return *problem;
  if (GetFileType(opened.get()) != FILE_TYPE_DISK) {
    return refusal(file, "das ist keine gewöhnliche Datei", "Bitte entfernen oder umbenennen.");
  }
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
  const std::uint64_t size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  // Refused before the buffer is allocated, so maxBytes also bounds the memory used.
  if (size > maxBytes) {
    return Answer::failure(ErrorKind::TooLarge, pathText(file) + " ist größer als " +
                                                    std::to_string(maxBytes) + " Bytes.");
  }
  // One byte more than the size tells a file that grew meanwhile.
  std::string contents(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t filled = 0;
  while (filled < contents.size()) {
    DWORD got = 0;
    // ReadFile counts in a DWORD, so each call asks for at most 1 MiB and the cast cannot cut the
    // number.
    const DWORD asked =
        static_cast<DWORD>(std::min<std::size_t>(contents.size() - filled, 1u << 20));
    if (!ReadFile(opened.get(), contents.data() + filled, asked, &got, nullptr)) {
      return Answer(systemFailure(pathText(file) + " ließ sich nicht lesen", GetLastError()));
    }
    // Success with zero bytes is the end of the file.
    if (got == 0) break;
    filled += got;
  }
  // With a limit and a size of 100 the buffer holds 101 bytes; a file that grew fills the last one
  // and fails here.
  if (filled > maxBytes) {
    return Answer::failure(ErrorKind::TooLarge, pathText(file) + " ist größer als " +
                                                    std::to_string(maxBytes) + " Bytes.");
  }
  contents.resize(filled);
  return contents;
}

Status replacePrivateFile(const fs::path& requested, std::string_view contents) {
  const fs::path file = fs::absolute(requested);
  // Checked first, so contents that cannot be written leave no new folder behind.
  if (contents.size() > MAXDWORD)
    return systemFailure("Die Datei ist zu groß", ERROR_FILE_TOO_LARGE);
  Status folder = checkFolder(file.parent_path());
  if (!folder && folder.kind() == ErrorKind::NotFound) {
    ORVALEN_TRY(createFolders(file.parent_path()));
    folder = checkFolder(file.parent_path());
  }
  if (!folder) return folder;
  // Whether the file exists makes no difference here; the call matters for its refusals.
  ORVALEN_TRY(fileExists(file));

  // Moving over a link that took the file's place replaces the link, never its target.
  return replaceFile(file, contents);
}

}  // namespace orvalen
