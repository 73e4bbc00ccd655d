#include "sys/limited_child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Result;

// sorterra-dev's environment with `overrides` ("NAME=value") put in place of the
// entries of the same name, and without the names that stand alone.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& override : overrides) {
      replaced = replaced || std::string_view(override).substr(0, override.find('=')) == name;
    }
    if (!replaced) entries.emplace_back(text);
  }
  for (const std::string& override : overrides) {
    if (override.find('=') != std::string::npos) entries.push_back(override);
  }
  return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void limit(int resource, std::uint64_t soft, std::uint64_t hard) {
  const rlimit value{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  ::setrlimit(resource, &value);
}

// In the child, between fork and exec: only calls that are safe there (no allocation,
// no lock). Reports a failed exec's errno on `failure`, whose end closes at the exec.
[[noreturn]] void becomeProgram(const char* program, char* const* argv, char* const* envp,
                                const ChildLimits& limits, pid_t parent, int input, int output,
                                int discard, int failure) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // sorterra-dev ignores SIGPIPE, and an ignored signal stays ignored across exec.
  ::signal(SIGPIPE, SIG_DFL);
  limit(RLIMIT_CORE, 0, 0);
  if (limits.address_space > 0) limit(RLIMIT_AS, limits.address_space, limits.address_space);
  if (limits.cpu_time.count() > 0) {
    const auto seconds = static_cast<std::uint64_t>(limits.cpu_time.count());
    // At the soft limit SIGXCPU, a second later SIGKILL.
    limit(RLIMIT_CPU, seconds, seconds + 1);
  }
  if (limits.file_size > 0) limit(RLIMIT_FSIZE, limits.file_size, limits.file_size);
  ::dup2(input, 0);
  ::dup2(output, 1);
  ::dup2(discard, 2);
  // Everything else goes, also a descriptor opened without close-on-exec; the failure
  // pipe's end is close-on-exec itself.
  if (failure > 3) ::close_range(3, static_cast<unsigned>(failure) - 1, 0);
  ::close_range(static_cast<unsigned>(failure) + 1, ~0U, 0);
  ::execve(program, argv, envp);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(failure, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

Result<LimitedChild> LimitedChild::start(const std::filesystem::path& program,
                                         const std::vector<std::string>& args,
                                         const ChildLimits& limits) {
  const auto unavailable = [&program](const char* step) {
    return Result<LimitedChild>::failure(
        ErrorKind::Unavailable,
        program.string() + " ließ sich nicht starten (" + step + ": " + std::strerror(errno) + ")");
  };
  std::vector<std::string> argv_texts;
  argv_texts.push_back(program.string());
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = environmentWith(limits.environment);
  const std::vector<char*> argv = pointersTo(argv_texts);
  const std::vector<char*> envp = pointersTo(env_texts);

  int output[2];
  int failure[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return unavailable("pipe");
  UniqueFd read_end(output[0]);
  UniqueFd write_end(output[1]);
  if (::pipe2(failure, O_CLOEXEC) != 0) return unavailable("pipe");
  UniqueFd failure_read(failure[0]);
  UniqueFd failure_write(failure[1]);
  const UniqueFd input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const UniqueFd discard(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!input.valid() || !discard.valid()) return unavailable("/dev/null");

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return unavailable("fork");
  if (pid == 0) {
    becomeProgram(argv_texts.front().c_str(), argv.data(), envp.data(), limits, parent, input.get(),
                  write_end.get(), discard.get(), failure_write.get());
  }
  // Also here, so that the group exists before the first kill() whichever side runs first.
  ::setpgid(pid, pid);
  write_end.reset();
  failure_write.reset();
  UniqueFd exited(static_cast<int>(::pidfd_open(pid, 0)));
  LimitedChild child(pid, std::move(read_end), std::move(exited));
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(failure_read.get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got == sizeof error) {
    child.wait();
    errno = error;
    return unavailable("exec");
  }
  if (!child.exited_.valid()) return unavailable("pidfd_open");
  return child;
}

LimitedChild::LimitedChild(LimitedChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(std::exchange(other.reaped_, true)),
      exit_(other.exit_),
      output_(std::move(other.output_)),
      exited_(std::move(other.exited_)) {}

LimitedChild::~LimitedChild() {
  if (pid_ > 0 && !reaped_) {
    kill();
    wait();
  }
}

void LimitedChild::kill() {
  // Until it is reaped, the child's id stays taken, so the group is still its own.
  if (pid_ > 0 && !reaped_) ::kill(-pid_, SIGKILL);
}

ChildExit LimitedChild::wait() {
  if (pid_ <= 0 || reaped_) return exit_;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) {
      reaped_ = true;
      return exit_;
    }
  }
  reaped_ = true;
  if (WIFEXITED(status)) exit_ = {WEXITSTATUS(status), 0};
  if (WIFSIGNALED(status)) exit_ = {-1, WTERMSIG(status)};
  return exit_;
}

}  // namespace sorterra
