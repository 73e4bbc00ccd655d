// The whole update path on Windows, driven through the updater's commands as the page
// drives them: the check against a release's manifest, the download with its progress
// and signature, the package's recognition, and its installer started through the
// shell, after which the application ends. tests/windows/update-path/run publishes a
// signed release on a loopback HTTPS server, runs this program under Wine and then
// checks what the installer did. Settings come from the environment:
//   ORVALEN_UPDATE_ENDPOINT   the release manifest's address
//   ORVALEN_UPDATE_TAMPERED   a manifest whose packages were altered after signing
//   ORVALEN_UPDATE_ROLLBACK   a manifest offering as 9.9.9 the packages signed as 0.1.0
//   ORVALEN_UPDATE_OTHER_PROGRAM       one offering the release signed for another program
//   ORVALEN_UPDATE_OTHER_ARCHITECTURE  one offering it signed for another processor
//   ORVALEN_UPDATE_ENDLESS    a manifest whose package never ends
//   ORVALEN_UPDATE_ENDLESS_MANIFEST  a manifest that never ends
//   ORVALEN_UPDATE_CA         the server's CA certificate (PEM)
//   ORVALEN_UPDATE_PUBKEY     base64 of the release key's minisign public-key file
//   ORVALEN_UPDATE_KIND       this copy's package kind: nsis or msi
//   ORVALEN_UPDATE_ARGUMENTS  a file with this copy's arguments, one a line
//   ORVALEN_UPDATE_WAITER     orvalen-studio.exe, whose copy starts the installed
//                             program again once the installer has ended
//   ORVALEN_UPDATE_CHILDREN   a file that receives the processes this one started,
//                             "<process id> <program>" a line, as the update ends
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"
#include "testing/command_calls.hpp"
#include "testing/counting_application.hpp"
#include "updater/updater_commands.hpp"
#include "updater/updater_service.hpp"

namespace orvalen {
namespace {

using namespace std::chrono_literals;

std::string setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) + " is not set: run tests/windows/update-path/run");
  }
  return value;
}

constexpr const char* kInstalledProgram = "C:\\Program Files\\Orvalen Studio\\orvalen-studio.exe";

// The processes this one started and that still run, for the run to tell which of them
// started the application again.
void writeChildren(const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
    std::string program = win32::narrow(entry.szExeFile);
    if (const win32::UniqueHandle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        process) {
      wchar_t path[MAX_PATH];
      DWORD size = MAX_PATH;
      if (QueryFullProcessImageNameW(process.get(), 0, path, &size)) {
        program = win32::narrow(std::wstring_view(path, size));
      }
    }
    out << entry.th32ProcessID << ' ' << program << '\n';
  }
  CloseHandle(snapshot);
}

std::vector<std::string> forwardedArguments() {
  std::ifstream in(setting("ORVALEN_UPDATE_ARGUMENTS"), std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  return arguments;
}

// The page's side of the download's event channel.
struct PageChannel {
  std::mutex mutex;
  std::vector<Json> messages;
  bool closed = false;
};

class UpdatePath : public ::testing::Test {
 protected:
  UpdatePath()
      : service_(application_,
                 UpdaterSettings{.identity = {.currentVersion = "0.1.0",
                                              .appName = "Orvalen Studio",
                                              .os = "windows",
                                              .arch = "x86_64",
                                              .packageKind = setting("ORVALEN_UPDATE_KIND"),
                                              .identifier = "com.orvalen.studio"},
                                 .caFile = setting("ORVALEN_UPDATE_CA"),
                                 .forwardedArguments = forwardedArguments(),
                                 // Far above the release's installers; the run measures
                                 // this process's peak while an endless one is refused.
                                 .limits = {.packageBytes = 128u * 1024 * 1024},
                                 // What the installers put in Program Files.
                                 .restartProgram = kInstalledProgram,
                                 .restartWaiter = setting("ORVALEN_UPDATE_WAITER")}) {}

  void useEndpoint(const std::string& endpoint) {
    const Status setUp = service_.setup({{"endpoints", {endpoint}},
                                         {"pubkey", setting("ORVALEN_UPDATE_PUBKEY")},
                                         {"windows", {{"installMode", "passive"}}}});
    ASSERT_TRUE(setUp.ok()) << setUp.error();
  }

  std::future<Result<Json>> start(std::string_view command, const Json& args) {
    const CallContext caller{"main", [page = page_](const Json&) {
                               return std::make_shared<EventChannel>(
                                   1,
                                   [page](std::uint64_t, std::uint64_t, const Json& message) {
                                     std::lock_guard lock(page->mutex);
                                     page->messages.push_back(message);
                                   },
                                   [page](std::uint64_t, std::uint64_t) {
                                     std::lock_guard lock(page->mutex);
                                     page->closed = true;
                                   });
                             }};
    return testing::startCommand(updaterCommands(service_), "updater:" + std::string(command), args,
                                 caller);
  }

  Result<Json> call(std::string_view command, const Json& args) {
    auto answer = start(command, args);
    if (answer.wait_for(120s) != std::future_status::ready) {
      return Result<Json>::failure(ErrorKind::TimedOut,
                                   "updater:" + std::string(command) + " was never answered");
    }
    return answer.get();
  }

  // The check finds the release 0.2.0 and keeps it under a handle.
  Json checkFindsTheRelease() {
    const Result<Json> found = call("check", Json::object());
    if (!found) {
      ADD_FAILURE() << found.error();
      return nullptr;
    }
    EXPECT_EQ(found.value()["version"], "0.2.0");
    EXPECT_EQ(found.value()["currentVersion"], "0.1.0");
    return found.value()["rid"];
  }

  testing::CountingApplication application_;
  std::shared_ptr<PageChannel> page_ = std::make_shared<PageChannel>();
  UpdaterService service_;
};

TEST_F(UpdatePath, RefusesAPackageAlteredAfterSigning) {
  useEndpoint(setting("ORVALEN_UPDATE_TAMPERED"));
  const Json rid = checkFindsTheRelease();
  ASSERT_FALSE(rid.is_null());
  const Result<Json> answer =
      call("download_and_install", {{"rid", rid}, {"onEvent", {{"__orvalenChannel", 1}}}});
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("Die Signatur passt nicht zum heruntergeladenen Update"),
            std::string::npos)
      << answer.error();
  EXPECT_EQ(application_.calls, 0) << "the application was ended for a refused package";
}

TEST_F(UpdatePath, RefusesAPackageSignedAsAnOlderRelease) {
  useEndpoint(setting("ORVALEN_UPDATE_ROLLBACK"));
  const Result<Json> found = call("check", Json::object());
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_EQ(found.value()["version"], "9.9.9");
  const Result<Json> answer =
      call("download_and_install",
           {{"rid", found.value()["rid"]}, {"onEvent", {{"__orvalenChannel", 1}}}});
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("laut seiner Signatur Version 0.1.0, angeboten wurde 9.9.9"),
            std::string::npos)
      << answer.error();
  EXPECT_EQ(application_.calls, 0) << "the application was ended for a refused package";
}

// The release's own installers, signed with the release key for another program of
// the same publisher and for another processor.
TEST_F(UpdatePath, RefusesAPackageSignedForAnotherProgramOrProcessor) {
  const std::pair<const char*, const char*> cases[] = {
      {"ORVALEN_UPDATE_OTHER_PROGRAM",
       "für das Programm \"com.orvalen.konverter\", nicht für \"com.orvalen.studio\""},
      {"ORVALEN_UPDATE_OTHER_ARCHITECTURE",
       "für die Architektur \"aarch64\", diese Installation läuft auf \"x86_64\""},
  };
  for (const auto& [endpoint, refusal] : cases) {
    SCOPED_TRACE(endpoint);
    useEndpoint(setting(endpoint));
    const Json rid = checkFindsTheRelease();
    ASSERT_FALSE(rid.is_null());
    const Result<Json> answer =
        call("download_and_install", {{"rid", rid}, {"onEvent", {{"__orvalenChannel", 1}}}});
    ASSERT_FALSE(answer.ok());
    EXPECT_NE(answer.error().find(refusal), std::string::npos) << answer.error();
    EXPECT_EQ(application_.calls, 0) << "the application was ended for a refused package";
  }
}

TEST_F(UpdatePath, RefusesAnEndlessManifestAtItsCeiling) {
  useEndpoint(setting("ORVALEN_UPDATE_ENDLESS_MANIFEST"));
  // A timeout of 0 from the page leaves the built-in deadline as it is.
  const Result<Json> answer = call("check", {{"timeout", 0}});
  ASSERT_FALSE(answer.ok()) << answer.value();
  EXPECT_EQ(answer.error(), "Die Update-Beschreibung ist größer als 1024 KiB und wurde verworfen.");
}

TEST_F(UpdatePath, RefusesAnEndlessPackageAtItsCeiling) {
  useEndpoint(setting("ORVALEN_UPDATE_ENDLESS"));
  const Json rid = checkFindsTheRelease();
  ASSERT_FALSE(rid.is_null());
  const Result<Json> answer =
      call("download_and_install", {{"rid", rid}, {"onEvent", {{"__orvalenChannel", 1}}}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "Das Update ist größer als 128 MiB und wurde verworfen.");
  EXPECT_EQ(application_.calls, 0);
}

TEST_F(UpdatePath, InstallsTheReleaseOfItsKindAndEnds) {
  useEndpoint(setting("ORVALEN_UPDATE_ENDPOINT"));
  const Json rid = checkFindsTheRelease();
  ASSERT_FALSE(rid.is_null());
  // Once the installer runs the application ends and the command is never answered.
  auto answer =
      start("download_and_install", {{"rid", rid}, {"onEvent", {{"__orvalenChannel", 1}}}});
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (answer.wait_for(100ms) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_EQ(application_.calls, 1) << "the application was not ended after the installer started";
  // Its installer and the copy that waits for it run on; the run checks who started
  // the new version.
  writeChildren(setting("ORVALEN_UPDATE_CHILDREN"));
  // The command's responder was dropped unanswered, which a broken promise shows.
  try {
    const Result<Json> answered = answer.get();
    FAIL() << "answered instead of ending: "
           << (answered ? answered.value().dump() : answered.error());
  } catch (const std::future_error& error) {
    EXPECT_EQ(error.code(), std::future_errc::broken_promise);
  }

  // The download's progress: its length first, pieces that add up to it, then the end.
  std::lock_guard lock(page_->mutex);
  const std::vector<Json>& events = page_->messages;
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["event"], "Started");
  EXPECT_EQ(events.back()["event"], "Finished");
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    ASSERT_EQ(events[i]["event"], "Progress") << events[i];
    received += events[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_GT(received, 0u);
  EXPECT_EQ(Json(received), events.front()["data"]["contentLength"]);
  EXPECT_TRUE(page_->closed);
}

}  // namespace
}  // namespace orvalen
