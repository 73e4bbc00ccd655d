#include "platform/child_process.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace orvalen {
namespace {

pid_t waitWithoutBlocking(pid_t pid) {
  pid_t result;
  do {
    result = waitpid(pid, nullptr, WNOHANG);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Collects `pid` whenever it ends, on a thread of its own, so that whoever lets go of
// a child never blocks and the child never stays a zombie.
void collectInBackground(pid_t pid) noexcept {
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the child stays a zombie until this process ends.
  }
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

struct ChildProcess::Native {
  explicit Native(pid_t id) : pid(id) {}
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  ~Native() {
    if (collected) return;
    // Already ended (collected now) or not ours any more: nothing left to wait for.
    if (waitWithoutBlocking(pid) != 0) return;
    collectInBackground(pid);
  }

  pid_t pid;
  // Once the child has been collected its pid may belong to another process, so it
  // is neither signalled nor waited for again.
  bool collected = false;
};

Result<ChildProcess> ChildProcess::spawn(const std::string& program,
                                         const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  SpawnActions actions;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Only the standard streams are handed down: a child that may outlive the host must
  // not keep the host's sockets and pipes open.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
#endif
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  if (rc != 0) {
    return Result<ChildProcess>::failure(
        rc == ENOENT ? ErrorKind::NotFound : ErrorKind::Io,
        spawnErrorText(rc == ENOENT, std::generic_category().message(rc), rc));
  }
  return ChildProcess(std::make_unique<Native>(pid));
}

ChildProcess::ChildProcess(std::unique_ptr<Native> native) : native_(std::move(native)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;
ChildProcess::~ChildProcess() = default;

bool ChildProcess::isRunning() {
  if (native_->collected) return false;
  if (waitWithoutBlocking(native_->pid) == 0) return true;
  // Ended and collected, or the query failed: either way it is not running.
  native_->collected = true;
  return false;
}

Result<ChildExit> ChildProcess::wait() {
  if (native_->collected) {
    return Failure{ErrorKind::Internal, spawnErrorText(false, "already collected", ECHILD)};
  }
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(native_->pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    return Failure{ErrorKind::Io,
                   spawnErrorText(false, std::generic_category().message(errno), errno)};
  }

  native_->collected = true;
  if (WIFSIGNALED(status)) return ChildExit{.code = 0, .signal = WTERMSIG(status)};
  return ChildExit{.code = WEXITSTATUS(status), .signal = 0};
}

void ChildProcess::kill() noexcept {
  if (!native_->collected) ::kill(native_->pid, SIGKILL);
}

std::int64_t ChildProcess::id() const {
  return native_->pid;
}

}  // namespace orvalen
