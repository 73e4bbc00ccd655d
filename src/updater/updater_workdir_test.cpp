/*
 * Checks the name, place and permissions of the working folder, and that a written file keeps its
 * exact bytes or the failure is reported. The folder test redirects the temporary-files location
 * through an environment variable, because createWorkingFolder asks the system for it and takes no
 * path. That variable belongs to the whole process, so nothing else in it should depend on the
 * location meanwhile.
 */
#include "updater/updater_workdir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <set>

#ifdef _WIN32
#include <windows.h>
#endif

#include "testing/temp_folder.hpp"
#include "updater/updater_paths.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// Points the temporary-files folder at `folder` while it lives.
class TemporaryFolderAt {
 public:
  explicit TemporaryFolderAt(const fs::path& folder) { set(folder.native()); }
  // The empty value makes set() remove the variable, so that the system falls back to its default
  // location.
  ~TemporaryFolderAt() { set({}); }
  TemporaryFolderAt(const TemporaryFolderAt&) = delete;
  TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

 private:
#ifdef _WIN32
  // GetTempPathW reads TMP first.
  static void set(const std::wstring& value) {
    SetEnvironmentVariableW(L"TMP", value.empty() ? nullptr : value.c_str());
  }
#else
  static void set(const std::string& value) {
    if (value.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", value.c_str(), 1);
    }
  }
#endif
};

TEST(UpdaterWorkdirTest, MakesAFreshFolderWithARandomNameEachTime) {
  const testing::TempFolder outer("orvalen-workdir");
  // Declared after outer and so destroyed before it: the variable no longer names the folder when
  // outer's destructor runs.
  const TemporaryFolderAt temporary(outer.path());
  const std::regex pattern("Orvalen Studio-0\\.2\\.0-updater-[A-Za-z0-9]{6}");
  std::set<fs::path> made;
  for (int i = 0; i < 20; ++i) {
    const auto folder = createWorkingFolder("Orvalen Studio", "0.2.0");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder.value().parent_path(), outer.path());
    EXPECT_TRUE(fs::is_directory(folder.value()));
#ifndef _WIN32
    // Only this user may look in: the package waits there before it is installed.
    EXPECT_EQ(fs::status(folder.value()).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    EXPECT_TRUE(std::regex_match(utf8Text(folder.value().filename()), pattern))
        << utf8Text(folder.value());
    made.insert(folder.value());
  }
  // The set drops duplicates, so 20 entries mean that no path was handed out twice.
  EXPECT_EQ(made.size(), 20u);
}

TEST(UpdaterWorkdirTest, WritesTheWholeFileAndSaysWhenItCannot) {
  const testing::TempFolder outer("orvalen-workdir");
  // The explicit length keeps the zero byte, where a plain C string would end after two
  // characters. The line ending at the end would expose a write in text mode.
  const std::string bytes("MZ\0\x01 binary\r\n", 13);
  ASSERT_TRUE(writeWholeFile(outer.path() / "a.exe", bytes).ok());
  std::ifstream in(outer.path() / "a.exe", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  // Opening a file for writing creates no parent folders, so this fails at the open.
  const Status failed = writeWholeFile(outer.path() / "missing" / "a.exe", bytes);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("lässt sich nicht schreiben"), std::string::npos);
}

}  // namespace
}  // namespace orvalen
