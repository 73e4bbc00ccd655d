/*
 * Starts a program through posix_spawn with its standard output and error joined into one pipe,
 * which the parent reads. readLine may read beyond the line it returns; the surplus stays in
 * buffer_, where both it and readRest look first, so the two can be mixed without losing text. A
 * positive pid_ means the child has not been reaped yet. wait() resets it to -1, after which
 * signal() does nothing, wait() returns -1 and the destructor has nothing to kill.
 */
#include "tests/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace sorterra::testing {
namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& change : changes) {
    // The name keeps its "=", so "PATH=/bin" replaces "PATH=..." but leaves "PATH_INFO=..." alone.
    const std::string name = change.substr(0, change.find('=') + 1);
    std::erase_if(result, [&](const std::string& entry) { return entry.starts_with(name); });
    if (change.size() > name.size()) result.push_back(change);
  }
  return result;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn returns. The closing null marks the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& text : strings) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& cwd) {
  int fds[2];
  // Both pipe ends close in the child at exec; the dup2 copies on 1 and 2 do not inherit that
  // flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  output_ = UniqueFd(fds[0]);
  // Closes when the constructor ends. A write end left open here would keep the reads from ever
  // seeing the end of output.
  UniqueFd write_end(fds[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), 2);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  std::vector<std::string> argv_strings = {program.string()};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = mergedEnvironment(environment);
  auto argv = pointers(argv_strings);
  auto envp = pointers(env_strings);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("posix_spawn failed");
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
}

std::string ChildProcess::readLine() {
  while (buffer_.find('\n') == std::string::npos) {
    char chunk[4096];
    const ssize_t n = ::read(output_.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t newline = buffer_.find('\n');
  // Without a line feed, newline is npos and substr takes all that is left, so an unfinished last
  // line is still returned.
  std::string line = buffer_.substr(0, newline);
  buffer_.erase(0, newline == std::string::npos ? buffer_.size() : newline + 1);
  return line;
}

std::string ChildProcess::readRest() {
  std::string rest = std::move(buffer_);
  buffer_.clear();
  char chunk[4096];
  while (true) {
    const ssize_t n = ::read(output_.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.append(chunk, static_cast<std::size_t>(n));
  }
  return rest;
}

void ChildProcess::signal(int number) {
  if (pid_ > 0) ::kill(pid_, number);
}

int ChildProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sorterra::testing
