/*
 * Starts child processes with posix_spawnp, collects them with waitpid, and looks at processes
 * through Linux's /proc. The state, parent and child queries share one parser of the stat file, so
 * an answer is a snapshot that may be stale once returned. Reading /proc collects nothing: an
 * ended child stays listed as 'Z' until it is waited for, and zombieChildren depends on that.
 */
#include "processes.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace orvalen::tunnel_testing {
namespace {

struct StatLine {
  char state;
  pid_t parent;
};

std::optional<StatLine> readStat(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  // "pid (command) state ppid ...": the command may itself contain ") ".
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // From " S 812 ..." the two extractions skip the blanks and take 'S' and 812.
  std::istringstream rest(line.substr(close + 1));
  StatLine stat{};
  if (!(rest >> stat.state >> stat.parent)) return std::nullopt;
  return stat;
}

}  // namespace

bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Tested before the clock, so even a zero limit asks once, and a condition that turns true
    // during the last sleep still counts.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

OwnedProcess::OwnedProcess(const std::vector<std::string>& argv, const std::string& errorFile) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  // The result is the error number itself, not errno; a bare program name is looked up on PATH.
  const int rc =
      posix_spawnp(&pid_, argv.at(0).c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "starting " + argv[0]);
}

OwnedProcess::~OwnedProcess() {
  // Once collected, the pid may belong to another process, so it must not be signalled.
  if (status_) return;
  kill(pid_, SIGKILL);
  wait();
}

int OwnedProcess::wait() {
  if (!status_) {
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // Kept because a child can be collected just once: exit code 3 gives 3, death by SIGKILL gives
    // -1.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return *status_;
}

int runToEnd(const std::vector<std::string>& argv) {
  return OwnedProcess(argv).wait();
}

std::optional<char> processState(pid_t pid) {
  const auto stat = readStat(pid);
  if (!stat) return std::nullopt;
  return stat->state;
}

std::optional<pid_t> parentOf(pid_t pid) {
  const auto stat = readStat(pid);
  if (!stat) return std::nullopt;
  return stat->parent;
}

std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    // A process that vanished since the listing yields nothing, which equals no pid.
    if (parentOf(pid) == parent) found.push_back(pid);
  }
  return found;
}

std::vector<pid_t> children() {
  return childrenOf(getpid());
}

std::vector<pid_t> zombieChildren() {
  std::vector<pid_t> zombies;
  for (const pid_t child : children()) {
    if (processState(child) == 'Z') zombies.push_back(child);
  }
  return zombies;
}

}  // namespace orvalen::tunnel_testing
