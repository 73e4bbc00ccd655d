#include "updater/package_installer.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.hpp"
#include "testing/win32/windows_test_support.hpp"
#include "testing/zip_writer.hpp"
#include "updater/updater_workdir.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using win32::testing::EnvironmentOverride;
using win32::testing::standInProgram;
using win32::testing::StandInWatch;

// Binary mode keeps the bytes of an executable as they are. A file that cannot be opened gives an
// empty string.
std::string readBack(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Its exit returns, unlike that of an application that really ends, so installPackage gets as far
// as its own result and the test can look at both.
class CountingApplication final : public ApplicationControl {
 public:
  void exit(int code) override { exits.push_back(code); }
  void restart() override { ++restarts; }
  std::vector<int> exits;
  int restarts = 0;
};

// The whole placing of a package on Windows: the working folder in the temporary-files
// folder, the archive read with zlib behind the guard, the installer started.
class WindowsPackageInstallerTest : public ::testing::Test {
 protected:
  WindowsPackageInstallerTest() { fs::create_directory(temporary_); }

  Result<InstallOutcome> install(const std::string& package, const std::string& kind = "nsis") {
    const InstallRequest request{.appName = "Orvalen Studio",
                                 .version = "0.2.0",
                                 .forwardedArguments = {"--automation"},
                                 .packageKind = kind,
                                 // The restart after the installer has its own test: none
                                 // here (the application ends all the same).
                                 .restartWaiter = "missing-waiter.exe"};
    // As the download leaves it: the package file in its working folder.
    const auto folder = createWorkingFolder(request.appName, request.version);
    if (!folder) return folder.failed();
    const fs::path file = folder.value() / L"Orvalen Studio-0.2.0-paket";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // installPackage reads it.
    std::ofstream(file, std::ios::binary) << package;
    return installPackage({folder.value(), file}, request, application_);
  }
  // Lists everything in the temporary folder, so that a test can also tell that exactly one
  // working folder was made.
  std::vector<fs::path> workingFolders() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(temporary_)) found.push_back(entry.path());
    return found;
  }

  orvalen::testing::TempFolder folder_;
  const fs::path temporary_ = folder_.path() / "temp";
  // Windows looks at TMP first for its temporary folder. This member has to follow temporary_,
  // which supplies its value.
  const EnvironmentOverride temporaryVariable_{L"TMP", temporary_.wstring()};
  CountingApplication application_;
  // The bytes of a program that really runs, used both as a bare package and as an archive entry.
  const std::string installer_ = readBack(standInProgram());
};

TEST_F(WindowsPackageInstallerTest, StartsTheInstallerFromAZipArchiveAndEnds) {
  const std::string archive = orvalen::testing::writeZip(
      {{"LIESMICH.txt", "Bitte installieren."}, {"Orvalen Studio Setup.exe", installer_, true}});
  StandInWatch watch(folder_.path(), 0);
  const auto outcome = install(archive);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), InstallOutcome::ApplicationEnding);
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "the installer did not start";
  const auto folders = workingFolders();
  ASSERT_EQ(folders.size(), 1u);
  // argv[0] is compared as a file, because the same path can be spelled in several ways; the
  // arguments after it must match exactly.
  EXPECT_TRUE(fs::equivalent(record->argv.at(0), folders[0] / "Orvalen Studio Setup.exe"));
  EXPECT_EQ(std::vector<std::string>(record->argv.begin() + 1, record->argv.end()),
            (std::vector<std::string>{"/P", "/R", "/UPDATE", "/ARGS", "--automation"}));
  EXPECT_EQ(application_.exits, std::vector<int>{0});
}

// The package arrives as "Orvalen Studio-0.2.0-paket", without an extension. Its kind is
// recognised from its first 8 bytes, and it is then renamed to the application's name, the version
// and "-installer.exe".
TEST_F(WindowsPackageInstallerTest, AnNsisInstallerIsPlacedUnderItsOwnName) {
  StandInWatch watch(folder_.path(), 0);
  const auto outcome = install(installer_);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "the installer did not start";
  const auto folders = workingFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(
      fs::equivalent(record->argv.at(0), folders[0] / "Orvalen Studio-0.2.0-installer.exe"));
  EXPECT_EQ(application_.exits, std::vector<int>{0});
}

TEST_F(WindowsPackageInstallerTest, StartsNothingFromAnArchiveItRefuses) {
  using orvalen::testing::writeZip;
  // The first archive has a usable setup.exe ahead of the bad entry: one bad entry must refuse the
  // whole archive, not just itself.
  const std::pair<std::string, const char*> cases[] = {
      {writeZip({{"setup.exe", installer_}, {"..\\..\\evil.exe", installer_}}),
       "unzulässigen Eintrag"},
      {writeZip({{"C:\\Windows\\evil.exe", installer_}}), "unzulässigen Eintrag"},
      {writeZip({{"notes.txt", "kein Installer"}}), "kein Installationsprogramm"},
      {writeZip({{"setup.exe", installer_, false, false, 0x0001}}), "verschlüsselt"},
  };
  for (const auto& [archive, mentions] : cases) {
    const auto outcome = install(archive);
    ASSERT_FALSE(outcome.ok()) << mentions;
    EXPECT_NE(outcome.error().find(mentions), std::string::npos) << outcome.error();
  }
  EXPECT_TRUE(application_.exits.empty());
  // Two levels above the working folder, past "temp", is folder_ itself: that is where
  // "..\..\evil.exe" would have landed.
  EXPECT_FALSE(fs::exists(folder_.path() / "evil.exe"));
}

TEST_F(WindowsPackageInstallerTest, StartsOnlyAnInstallerOfThisCopysKind) {
  using orvalen::testing::writeZip;
  // An MSI copy is never handed an executable, bare or in an archive.
  for (const std::string& package : {installer_, writeZip({{"setup.exe", installer_, true}})}) {
    const auto outcome = install(package, "msi");
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(
        outcome.error(),
        std::string(package == installer_
                        ? "Das Update ist kein Installationsprogramm der Art dieser Installation."
                        : "Das Update-Archiv enthält kein Installationsprogramm."));
  }
  EXPECT_TRUE(application_.exits.empty());
}

}  // namespace
}  // namespace orvalen
