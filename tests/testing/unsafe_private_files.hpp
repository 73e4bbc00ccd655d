#pragma once

// Folders and files in which another user could swap a private file of the program:
// the cases that its private-file code refuses, each with what must be left as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace orvalen::testing {

inline constexpr const char* kUntouched = "{\"bleibt\": true}";
// A user other than the tests' own; chown needs the tests to run as root (CI does).
inline constexpr uid_t kOtherUser = 65534;

inline std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline unsigned modeOf(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// `file` in its folder below `root`, as one case lays it out.
struct UnsafeLayout {
  std::filesystem::path root;
  std::filesystem::path file;
  std::filesystem::path folder() const { return file.parent_path(); }
};

struct UnsafePrivateFile {
  const char* name;
  // Part of the German notice that refuses it.
  const char* notice;
  // Lays out the case; false when this user cannot (chown as another user than root).
  std::function<bool(const UnsafeLayout&)> prepare;
  // Whether what was there is still as it was.
  std::function<bool(const UnsafeLayout&)> untouched;
};

inline void writeUntouched(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << kUntouched;
}

inline bool fileUntouched(const UnsafeLayout& at) {
  return fileText(at.file) == kUntouched;
}

inline std::vector<UnsafePrivateFile> unsafePrivateFiles() {
  namespace fs = std::filesystem;
  return {
      {"a link to another file", "die Datei ist ein symbolischer Verweis",
       [](const UnsafeLayout& at) {
         writeUntouched(at.root / "fremd.json");
         fs::permissions(at.root / "fremd.json", fs::perms(0644));
         fs::create_directories(at.folder());
         fs::create_symlink(at.root / "fremd.json", at.file);
         return true;
       },
       [](const UnsafeLayout& at) {
         return fs::is_symlink(at.file) && fileText(at.root / "fremd.json") == kUntouched &&
                (modeOf(at.root / "fremd.json") & 0777) == 0644;
       }},
      {"a named pipe", "das ist eine benannte Pipe (FIFO)",
       [](const UnsafeLayout& at) {
         fs::create_directories(at.folder());
         return ::mkfifo(at.file.c_str(), 0600) == 0;
       },
       [](const UnsafeLayout& at) { return S_ISFIFO(modeOf(at.file)); }},
      {"a folder in the file's place", "das ist ein Ordner",
       [](const UnsafeLayout& at) {
         writeUntouched(at.file / "inhalt");
         return true;
       },
       [](const UnsafeLayout& at) { return fileText(at.file / "inhalt") == kUntouched; }},
      {"a file of another user", "die Datei gehört nicht dir",
       [](const UnsafeLayout& at) {
         writeUntouched(at.file);
         return ::chown(at.file.c_str(), kOtherUser, kOtherUser) == 0;
       },
       fileUntouched},
      {"a file that others may write", "andere Benutzer dürfen die Datei ändern (Rechte 0666)",
       [](const UnsafeLayout& at) {
         writeUntouched(at.file);
         fs::permissions(at.file, fs::perms(0666));
         return true;
       },
       fileUntouched},
      {"a folder of another user", "der Ordner gehört nicht dir",
       [](const UnsafeLayout& at) {
         writeUntouched(at.file);
         return ::chown(at.folder().c_str(), kOtherUser, kOtherUser) == 0;
       },
       fileUntouched},
      {"a folder that everyone may write",
       "andere Benutzer dürfen in den Ordner schreiben (Rechte 0777)",
       [](const UnsafeLayout& at) {
         writeUntouched(at.file);
         fs::permissions(at.folder(), fs::perms(0777));
         return true;
       },
       fileUntouched},
      {"a linked folder", "der Ordner ist ein symbolischer Verweis",
       [](const UnsafeLayout& at) {
         writeUntouched(at.root / "anderswo" / at.file.filename());
         fs::create_directories(at.folder().parent_path());
         fs::create_directory_symlink(at.root / "anderswo", at.folder());
         return true;
       },
       [](const UnsafeLayout& at) {
         return fileText(at.root / "anderswo" / at.file.filename()) == kUntouched;
       }},
      {"a folder above that everyone may write", "darüber darf jeder schreiben",
       [](const UnsafeLayout& at) {
         writeUntouched(at.file);
         fs::permissions(at.folder().parent_path(), fs::perms(0777));
         return true;
       },
       fileUntouched},
  };
}

// Whether a case that this user cannot lay out may be skipped: not under CI, which runs
// the tests as root, where a skip would pass with nothing tested.
inline bool mayNotLayOut() {
  const char* ci = std::getenv("CI");
  return ci == nullptr || std::string(ci) != "true";
}

}  // namespace orvalen::testing
