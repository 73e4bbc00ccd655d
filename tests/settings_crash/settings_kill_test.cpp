// Kills a process at random moments while it saves studio.json through the
// settings-store service, a few hundred times, and checks after every kill that the
// file is whole and holds either the record saved last or the one being saved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "crash_record.hpp"
#include "settings/settings_store_file.hpp"
#include "testing/temp_folder.hpp"

extern char** environ;

namespace orvalen::settings_crash {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The writer, its standard output on a pipe. Killed and collected when the object goes.
class Writer {
 public:
  explicit Writer(const fs::path& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    output_ = ends[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string program = SETTINGS_WRITER;
    const std::string folderText = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folderText.c_str()),
                    nullptr};
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
      ::close(output_);
      throw std::runtime_error(std::string("posix_spawn failed: ") + std::strerror(spawned));
    }
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    killNow();
    ::close(output_);
  }

  void killNow() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  // The next line of output; nothing at its end or when none comes for a long time.
  std::optional<std::string> line() {
    for (;;) {
      if (const auto end = buffered_.find('\n'); end != std::string::npos) {
        std::string text = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return text;
      }
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, 30'000) <= 0) return std::nullopt;
      char bytes[4096];
      const ssize_t got = ::read(output_, bytes, sizeof bytes);
      if (got <= 0) return std::nullopt;
      buffered_.append(bytes, static_cast<std::size_t>(got));
    }
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
};

struct Step {
  std::string what;
  long number;
};

std::optional<Step> parseStep(const std::string& line) {
  const auto blank = line.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  try {
    return Step{line.substr(0, blank), std::stol(line.substr(blank + 1))};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int temporaryFilesIn(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") ++count;
  }
  return count;
}

constexpr int kKills = 300;

TEST(SettingsFileUnderKill, HoldsTheOldOrTheNewRecordAfterEveryKill) {
  const testing::TempFolder temp;
  const fs::path folder = temp.path() / "com.orvalen.studio";
  const fs::path file = folder / "studio.json";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to 3 ms after the first completed save: the writer is saving all the time.
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);

  long inFile = -1;   // the record the file holds; none before the first save
  int leftovers = 0;  // temporary files left by killed saves
  int insideASave = 0, heldOld = 0, heldNew = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    Writer writer(folder);

    // The next start reads the record the file holds, and saves again.
    const auto loaded = writer.line();
    ASSERT_TRUE(loaded) << "the writer did not start";
    ASSERT_EQ(*loaded, "loaded " + std::to_string(inFile));
    std::vector<std::string> lines;
    for (;;) {
      const auto next = writer.line();
      ASSERT_TRUE(next) << "the writer never completed a save";
      lines.push_back(*next);
      if (next->starts_with("saved ")) break;
    }

    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    writer.killNow();
    while (const auto rest = writer.line()) lines.push_back(*rest);

    long saving = -1, saved = -1;
    for (const std::string& line : lines) {
      const auto step = parseStep(line);
      ASSERT_TRUE(step && (step->what == "saving" || step->what == "saved")) << line;
      (step->what == "saving" ? saving : saved) = step->number;
    }

    const auto text = readText(file);
    ASSERT_TRUE(text) << "studio.json is missing";
    const Json contents = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(contents.is_object()) << "not a JSON object:\n" << *text;
    const long number = crashRecordNumber(contents.value("connection", Json()));
    ASSERT_TRUE(number == saved || number == saving)
        << "holds record " << number << ", saved last " << saved << ", being saved " << saving;
    // Whole, in the file's own layout: not cut short, nothing mixed in.
    ASSERT_EQ(*text, storeFileText({{"connection", crashRecord(number)}}));
    inFile = number;
    if (saving > saved) ++(number == saving ? heldNew : heldOld);

    // A kill that left a temporary file behind landed between its creation and the
    // rename; every later start reads and saves beside it.
    const int nowLeft = temporaryFilesIn(folder);
    if (nowLeft > leftovers) ++insideASave;
    leftovers = nowLeft;
  }
  std::cout << "[          ] " << kKills << " kills: " << insideASave
            << " inside the write of the temporary file; during a save the file held the old "
               "record "
            << heldOld << " times, the new one " << heldNew << " times\n";
  // Had no kill landed inside a save, the loop would have checked nothing.
  EXPECT_GT(insideASave, 0);
}

}  // namespace
}  // namespace orvalen::settings_crash
