/*
 * Runs the POSIX installer against a small shell script in place of the real install command. The
 * script writes its arguments to a file beside itself and exits with a status the test can choose,
 * so a test sees both what was run and how the result is reported. Working folders are created
 * below a temporary folder of the test's own, where they can be listed afterwards. No package is
 * really installed.
 */
#include "updater/package_installer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "testing/counting_application.hpp"
#include "testing/updater_fixtures.hpp"
#include "updater/updater_workdir.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using testing::CountingApplication;
using testing::readFile;
using testing::TempFolder;
using testing::TemporaryFolderOverride;
using testing::writeFile;

class PackageInstallerTest : public ::testing::Test {
 protected:
  PackageInstallerTest() {
    fs::create_directory(temporary_);
    // Stands in for "pkexec dpkg -i": writes each argument on a line of its own.
    const fs::path script = tools_.path() / "record-install";
    // "$0.args" puts the record next to the script, where recordedArguments() looks for it. The
    // status is 0 unless RECORD_INSTALL_STATUS is set in the environment the command inherits.
    writeFile(script,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
              "exit \"${RECORD_INSTALL_STATUS:-0}\"\n");
    fs::permissions(script, fs::perms::owner_all);
    // Two blanks and a tab between the words test the splitting. The script's own path must
    // contain no blank, or it would be split too.
    command_ = script.string() + "  --force-all\t-i";
  }

  // An empty `command` means the recording script, so a test for a missing command has to pass
  // blanks instead.
  Result<InstallOutcome> install(const std::string& package, std::string command = {}) {
    const InstallRequest request{.appName = "Orvalen Studio",
                                 .version = "0.2.0",
                                 .forwardedArguments = {"--automation"},
                                 .installCommand = command.empty() ? command_ : command,
                                 .packageKind = "deb"};
    // Must be in place before createWorkingFolder(), so that the folder is made below temporary_;
    // it lasts until the installation has returned.
    const TemporaryFolderOverride inTest(temporary_);
    // As the download leaves it: the package file in its working folder.
    const auto folder = createWorkingFolder(request.appName, request.version);
    if (!folder) return folder.failed();
    const fs::path file = folder.value() / "Orvalen Studio-0.2.0-paket";
    writeFile(file, package);
    return installPackage({folder.value(), file}, request, application_);
  }
  // An empty list means that the script has not run, since a run creates the record even without
  // arguments.
  std::vector<std::string> recordedArguments() const {
    const fs::path record = tools_.path() / "record-install.args";
    if (!fs::exists(record)) return {};
    std::vector<std::string> lines;
    std::istringstream in(readFile(record));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<fs::path> workingFolders() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(temporary_)) found.push_back(entry.path());
    return found;
  }

  // Has to stay declared before temporary_, whose initialiser uses its path: members are
  // initialised in the order of declaration.
  TempFolder tools_;
  const fs::path temporary_ = tools_.path() / "tmp";
  std::string command_;
  CountingApplication application_;
  // An ar archive with one four-byte member. That is enough, because the installer looks at the
  // first bytes and the script does not open the file.
  const std::string debian_ =
      std::string("!<arch>\ndebian-binary   1342943816  0     0     100644  4         `\n2.0\n");
};

TEST_F(PackageInstallerTest, HandsTheDebianPackageToTheInstallCommandAsOneArgument) {
  const auto outcome = install(debian_);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), InstallOutcome::Installed);

  const std::vector<fs::path> folders = workingFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(std::regex_match(folders[0].filename().string(),
                               std::regex("Orvalen Studio-0\\.2\\.0-updater-[A-Za-z0-9]{6}")))
      << folders[0];
  // Mode 0700: the masked comparison fails if the group or others have any right to the folder, or
  // if the owner lacks one.
  EXPECT_EQ(fs::status(folders[0]).permissions() & fs::perms::all, fs::perms::owner_all);
  const fs::path package = folders[0] / "Orvalen Studio-0.2.0-installer.deb";
  // The words of the command, then the path with its blanks as one argument.
  EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"--force-all", "-i", package.string()}));
  EXPECT_EQ(readFile(package), debian_);
  // The installer takes an ApplicationControl on this platform too, but must not call it: the
  // application keeps running.
  EXPECT_EQ(application_.calls, 0);
}

TEST_F(PackageInstallerTest, ReportsTheExitStatusOfAFailedInstallation) {
  setenv("RECORD_INSTALL_STATUS", "7", 1);
  const auto outcome = install(debian_);
  // Reset before the first assertion, as a failing ASSERT leaves the function and the status would
  // stay set for later tests.
  unsetenv("RECORD_INSTALL_STATUS");
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error().find("Exit-Status 7"), std::string::npos) << outcome.error();
  // The two words of the command and the package path: the failure comes from a command that did
  // run.
  EXPECT_EQ(recordedArguments().size(), 3u);
}

TEST_F(PackageInstallerTest, InstallsTheDebianPackageInsideAnArchive) {
  const TempFolder source;
  writeFile(source.path() / "orvalen-studio_0.2.0_amd64.deb", debian_);
  writeFile(source.path() / "LIESMICH.txt", "Hallo");
  const fs::path archive = tools_.path() / "update.zip";
  // -j stores the files without their folders, so the package is extracted directly into the
  // working folder. The text file is added first, so the search has to pass over an entry that is
  // no package.
  testing::mustRun({"zip", "-q", "-j", archive.string(), (source.path() / "LIESMICH.txt").string(),
                    (source.path() / "orvalen-studio_0.2.0_amd64.deb").string()});
  const auto outcome = install(readFile(archive));
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  const auto folders = workingFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(recordedArguments().back(), (folders[0] / "orvalen-studio_0.2.0_amd64.deb").string());
}

TEST_F(PackageInstallerTest, RefusesWhatItCannotInstallWithoutRunningAnything) {
  struct Case {
    const char* name;
    std::string package;
    std::string command;
    const char* mentions;
  };
  // The first four are refused for their first bytes; the last two carry a good package and fail
  // on the command.
  const Case cases[] = {
      {"no package", "#!/bin/sh\n", "", "kein bekanntes Paket"},
      {"empty", "", "", "kein bekanntes Paket"},
      {"a Windows installer", "MZ\x90", "", "Windows"},
      {"an MSI", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "", "Windows"},
      {"no command", debian_, " \t ", "kein Installationsbefehl"},
      {"a command that does not exist", debian_, "/nonexistent/orvalen-install -i",
       "ließ sich nicht starten"},
  };
  for (const Case& c : cases) {
    const auto outcome = install(c.package, c.command);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_NE(outcome.error().find(c.mentions), std::string::npos)
        << c.name << ": " << outcome.error();
  }
  // Checked once after the loop: the cases share one fixture, so a run in any of them would have
  // left a record.
  EXPECT_TRUE(recordedArguments().empty());
}

}  // namespace
}  // namespace orvalen
