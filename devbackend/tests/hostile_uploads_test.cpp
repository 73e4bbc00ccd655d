// sorterra-dev under hostile uploads, bounded in time and in memory: files that once
// took minutes or gigabytes, several of them at once, previews that their client
// abandons, a stop in the middle of a job. Each bound is far above what a case takes
// and far below what it took without the bound, so that a slow or busy machine passes
// and the unbounded behaviour fails. Loopback only, against the sorterra-dev program.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "sys/sanitizer.hpp"
#include "tests/backend_process.hpp"
#include "tests/document_fixtures.hpp"
#include "tests/process_tree.hpp"
#include "tests/running_backend.hpp"
#include "tests/streaming_upload.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::uint64_t kMebibyte = 1024 * 1024;
// The server of these cases reads one file in at most 512 MiB and all of them at once
// in 1 GiB.
const std::vector<std::string> kMemoryArgs = {"--file-memory-mb", "512", "--memory-mb", "1024"};
constexpr std::uint64_t kFileMemory = 512 * kMebibyte;
constexpr std::uint64_t kAllMemory = 1024 * kMebibyte;
// What the server itself may add to its workers while a case runs.
constexpr std::uint64_t kServerMargin = 96 * kMebibyte;

// 42 MiB of text in a 12 MB presentation: far below the 64 MiB of text allowed for one
// file, and once 970 MiB of memory to distil.
const std::string& presentation() {
  static const std::string bytes = [] {
    const std::string text = wordyText(42 * kMebibyte);
    std::vector<std::vector<std::string>> slides(40);
    const std::size_t per_slide = text.size() / slides.size();
    for (std::size_t i = 0; i < slides.size(); ++i) {
      for (std::size_t at = i * per_slide; at < (i + 1) * per_slide; at += 2048) {
        slides[i].push_back(text.substr(at, std::min<std::size_t>(2048, (i + 1) * per_slide - at)));
      }
    }
    return pptxBytes(slides);
  }();
  return bytes;
}

std::string megabytes(std::uint64_t bytes) {
  return std::to_string(bytes / kMebibyte) + " MiB";
}

long long millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

httplib::Client clientOf(const BackendProcess& backend) {
  httplib::Client client("127.0.0.1", backend.port());
  client.set_default_headers({{"X-Sorterra-Token", kTestToken}});
  client.set_read_timeout(seconds(300));
  return client;
}

TEST(HostileUploads, EachFileIsReadWithinItsBoundsOfTimeAndMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "no memory bound can be set or measured under ASan";
  const struct {
    const char* name;
    std::string bytes;
    const char* ends;  // in the last event: "done", or part of the error's text
    seconds time;
    std::uint64_t memory;  // above the server's own at rest
  } cases[] = {
      // 43.8 s once for its 3.2 MB; the 32 MiB allowed for text would have been an hour.
      {"klammern.md", std::string(3'200'000, '['), "done", seconds(30), kFileMemory},
      {"vortrag.pptx", presentation(), "Arbeitsspeicher, die sorterra-dev einer Datei zugesteht",
       seconds(120), kFileMemory},
      // 150 KB that unpack to 900 megapixels, which took OCR 950 MB.
      {"riesig.png", bilevelPngBytes(30000, 30000), "zu groß für die Texterkennung", seconds(10),
       64 * kMebibyte},
  };
  const BackendProcess backend(kMemoryArgs);
  httplib::Client client = clientOf(backend);
  ASSERT_TRUE(client.Get("/health"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t at_rest = treeResidentBytes(backend.pid());
    const auto start = Clock::now();
    std::vector<nlohmann::json> events;
    std::uint64_t peak = 0;
    {
      const TreeMemoryPeak sampled(backend.pid());
      events = uploadFile(client, c.name, c.bytes);
      peak = sampled.bytes();
    }
    const auto took = Clock::now() - start;
    ASSERT_FALSE(events.empty());
    const nlohmann::json& last = events.back();
    EXPECT_TRUE(last["type"] == c.ends || last.value("error", "").find(c.ends) != std::string::npos)
        << last.dump().substr(0, 300);
    EXPECT_LT(took, c.time);
    EXPECT_LT(peak - std::min(peak, at_rest), c.memory) << megabytes(peak - at_rest);
    std::cout << c.name << " (" << c.bytes.size() << " bytes): " << millisecondsSince(start)
              << " ms, memory peak " << megabytes(peak - std::min(peak, at_rest))
              << " above rest, ended: " << last.dump().substr(0, 160) << "\n";
  }
  EXPECT_TRUE(client.Get("/health"));
}

TEST(HostileUploads, PresentationsAtOnceShareOneMemoryBudget) {
  if (kAddressSanitizer) GTEST_SKIP() << "no memory bound can be set or measured under ASan";
  // Four at once took 3.6 GB; here two fit the budget at a time, the others wait.
  const BackendProcess backend(kMemoryArgs);
  const std::string& bytes = presentation();
  const std::uint64_t at_rest = treeResidentBytes(backend.pid());
  std::vector<std::future<std::vector<nlohmann::json>>> uploads;
  std::uint64_t peak = 0;
  const auto start = Clock::now();
  {
    const TreeMemoryPeak sampled(backend.pid());
    for (int i = 0; i < 4; ++i) {
      uploads.push_back(std::async(std::launch::async, [&backend, &bytes, i] {
        httplib::Client client = clientOf(backend);
        return uploadFile(client, "vortrag-" + std::to_string(i) + ".pptx", bytes);
      }));
    }
    std::size_t waited = 0;
    for (auto& upload : uploads) {
      const auto events = upload.get();
      ASSERT_FALSE(events.empty());
      EXPECT_TRUE(events.back()["type"] == "done" || events.back()["type"] == "error");
      waited += std::any_of(events.begin(), events.end(), [](const nlohmann::json& event) {
        return event.value("label", "").starts_with("Wartet auf freien Arbeitsspeicher");
      });
    }
    peak = sampled.bytes();
    EXPECT_GE(waited, 2U) << "fewer waited than the budget holds";
  }
  EXPECT_LT(Clock::now() - start, seconds(240));
  EXPECT_LT(peak - std::min(peak, at_rest), kAllMemory + kServerMargin)
      << megabytes(peak - at_rest);
  std::cout << "4 presentations at once: " << millisecondsSince(start) << " ms, memory peak "
            << megabytes(peak - std::min(peak, at_rest)) << " above rest\n";
}

// A reader that takes all the processor it gets and never ends, in place of pdftotext.
class SpinningReader {
 public:
  SpinningReader() {
    const auto program = folder_.path() / "pdftotext";
    std::ofstream(program) << "#!/bin/sh\necho $$ > '" << pidFile().string()
                           << "'\nwhile :; do :; done\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  // The environment entry that puts it first on sorterra-dev's PATH.
  std::string path() const { return "PATH=" + folder_.path().string() + ":" + std::getenv("PATH"); }
  std::filesystem::path pidFile() const { return folder_.path() / "reader.pid"; }
  // Its process, once it runs.
  pid_t pid() const {
    std::ifstream in(pidFile());
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

 private:
  TempDir folder_;
};

// Gone, or a zombie no one will reap: in either case it no longer runs.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  if (!std::getline(stat, fields)) return true;
  const std::size_t after_name = fields.rfind(')');
  return after_name != std::string::npos && fields.substr(after_name + 2, 1) == "Z";
}

// Waits until `done` holds, at most `bound`; whether it held.
bool within(milliseconds bound, const std::function<bool()>& done) {
  const auto give_up = Clock::now() + bound;
  while (!done()) {
    if (Clock::now() >= give_up) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

TEST(HostileUploads, AnAbandonedPreviewEndsWithinASecondAndItsProcessorTimeStops) {
  const SpinningReader reader;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      // Seconds of distilling in the worker itself.
      {"lang.txt", wordyText(30 * kMebibyte)},
      // A reader that spins for as long as it is let.
      {"skript.pdf", pdfBytes({{"Eine Seite."}})},
  };
  const BackendProcess backend(kMemoryArgs, {reader.path()});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamingUpload upload(backend.port(), c.name, c.bytes);
    ASSERT_TRUE(upload.awaitText("Text wird ausgelesen", milliseconds(30000))) << upload.received();
    ASSERT_FALSE(descendantsOf(backend.pid()).empty()) << "the preview ended before it was left";
    upload.abandon();
    const auto left = Clock::now();
    EXPECT_TRUE(within(milliseconds(1000), [&] { return descendantsOf(backend.pid()).empty(); }))
        << descendantsOf(backend.pid()).size() << " processes still run";
    std::cout << c.name << ": its processes ended " << millisecondsSince(left)
              << " ms after the client left\n";
    const double cpu = treeCpuSeconds(backend.pid());
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_LT(treeCpuSeconds(backend.pid()) - cpu, 0.2) << "the server still computes";
  }
  EXPECT_TRUE(ended(reader.pid()));
}

TEST(HostileUploads, SigtermEndsTheServerWithinSecondsWhileAReaderSpins) {
  const SpinningReader reader;
  BackendProcess backend(kMemoryArgs, {reader.path()});
  StreamingUpload upload(backend.port(), "skript.pdf", pdfBytes({{"Eine Seite."}}));
  ASSERT_TRUE(upload.awaitText("Text wird ausgelesen", milliseconds(30000))) << upload.received();
  ASSERT_TRUE(within(milliseconds(10000), [&] { return reader.pid() > 0; }));
  const auto signalled = Clock::now();
  backend.process().signal(SIGTERM);
  int status = 0;
  // Before the last resort of five seconds, after which sorterra-dev ends without waiting.
  const bool exited = within(milliseconds(4000), [&] {
    return ::waitpid(backend.pid(), &status, WNOHANG) == backend.pid();
  });
  ASSERT_TRUE(exited) << "still running 4 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::cout << "ended " << millisecondsSince(signalled) << " ms after SIGTERM\n";
  EXPECT_TRUE(within(milliseconds(2000), [&] { return ended(reader.pid()); }))
      << "the reader outlived the server";
}

}  // namespace
}  // namespace sorterra::testing
