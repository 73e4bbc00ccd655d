#pragma once
// A writer process for the kill tests: started with its arguments, its standard output
// on a pipe read line by line, killed (SIGKILL) and collected on demand or when the
// object goes. The writers report one line per step, "<what> <number>".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace orvalen::testing {

class KilledWriter {
 public:
  KilledWriter(const std::string& program, const std::vector<std::string>& arguments) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    output_ = ends[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned =
        ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
      ::close(output_);
      throw std::runtime_error(std::string("posix_spawn failed: ") + std::strerror(spawned));
    }
  }
  KilledWriter(const KilledWriter&) = delete;
  KilledWriter& operator=(const KilledWriter&) = delete;
  ~KilledWriter() {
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

// One reported step: "saving 12" is {"saving", 12}.
struct WriterStep {
  std::string what;
  long number;
};

inline std::optional<WriterStep> parseWriterStep(const std::string& line) {
  const auto blank = line.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  try {
    return WriterStep{line.substr(0, blank), std::stol(line.substr(blank + 1))};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

inline std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int temporaryFilesIn(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") ++count;
  }
  return count;
}

}  // namespace orvalen::testing
