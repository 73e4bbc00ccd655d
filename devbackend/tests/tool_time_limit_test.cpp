// An external reader that hangs on a file is stopped at the time limit, together with
// what it started, and the upload ends with a clear error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/document_fixtures.hpp"
#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

// Gone, or a zombie that nobody will reap: in either case it no longer runs.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  if (!std::getline(stat, fields)) return true;
  const std::size_t after_name = fields.rfind(')');
  return after_name != std::string::npos && fields.substr(after_name + 2, 1) == "Z";
}

pid_t readPid(const std::filesystem::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

// Puts `dir` first on PATH for as long as it lives.
class PathPrefix {
 public:
  explicit PathPrefix(const std::filesystem::path& dir) : old_(std::getenv("PATH")) {
    ::setenv("PATH", (dir.string() + ":" + old_).c_str(), 1);
  }
  ~PathPrefix() { ::setenv("PATH", old_.c_str(), 1); }
  PathPrefix(const PathPrefix&) = delete;
  PathPrefix& operator=(const PathPrefix&) = delete;

 private:
  std::string old_;
};

TEST(ToolTimeLimit, AHangingReaderIsStoppedWithEverythingItStarted) {
  const TempDir tools;
  const auto fake = tools.path() / "pdftotext";
  // A reader that starts a helper holding its output open, and never finishes.
  std::ofstream(fake) << "#!/bin/sh\nsleep 300 &\necho $! > '"
                      << (tools.path() / "helper.pid").string() << "'\necho $$ > '"
                      << (tools.path() / "reader.pid").string() << "'\nwait\n";
  std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
  const PathPrefix path(tools.path());

  const TempDir data;
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.extract_limits.tool_time_limit = std::chrono::milliseconds(1000);
  });
  auto client = backend.client();
  const auto events = uploadFile(*client, "skript.pdf", pdfBytes({{"Eine Seite."}}));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["type"], "error") << events.back().dump();
  EXPECT_EQ(events.back().value("error", ""),
            "Die PDF-Datei ließ sich nicht in 1 Sekunde lesen; das Auslesen wurde abgebrochen.");

  const pid_t reader = readPid(tools.path() / "reader.pid");
  const pid_t helper = readPid(tools.path() / "helper.pid");
  ASSERT_GT(reader, 0);
  ASSERT_GT(helper, 0);
  // SIGKILL has been sent to both; the helper's end is reported a moment later.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(ended(reader) && ended(helper)) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ended(reader));
  EXPECT_TRUE(ended(helper));
  // The server goes on serving.
  EXPECT_TRUE(client->Get("/health"));
}

}  // namespace
}  // namespace sorterra::testing
