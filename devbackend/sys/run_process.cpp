/*
 * Starts a program with its standard output tied to a pipe, reads the pipe up to a limit and then
 * collects the exit code. Failures before the start return a result whose `started` is still
 * false. After the start each path leads through `waitForExit`, so the child is reaped.
 */
#include "sys/run_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "sys/unique_fd.hpp"

extern char** environ;

namespace sorterra {
namespace {

// Owns the list of file actions; it is destroyed only if its initialisation succeeded, and copying
// is ruled out so that this happens once.
class SpawnActions {
 public:
  SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// A signal arriving in this process can interrupt the wait, which is then repeated.
int waitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         std::size_t max_output) {
  ProcessResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);

  SpawnActions actions;
  if (!actions.ok()) return result;
  // The child sees only its three standard streams: no listening socket, no upload file.
  if (::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0) != 0 ||
      ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), 1) != 0 ||
      ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0) != 0 ||
      ::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3) != 0) {
    return result;
  }

  // `argv` points into these strings, so they must stay unchanged until the spawn call. The first
  // one is the program's own name, by convention.
  std::vector<std::string> argv_storage;
  argv_storage.reserve(args.size() + 1);
  argv_storage.push_back(program.string());
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argv_storage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // `posix_spawn` takes the path as given and does not search PATH.
  if (::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) {
    return result;
  }
  result.started = true;
  // While this process holds a write end, `read` would not report the end of output after the
  // child exits.
  write_end.reset();

  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // The output is at most `max_output` long, so this cannot wrap. With a limit of 4096, a first
    // read of 5000 bytes keeps 4096 and kills the child; exactly 4096 bytes followed by the end do
    // not count as truncated.
    const std::size_t room = max_output - result.output.size();
    if (static_cast<std::size_t>(n) > room) {
      result.output.append(buffer, room);
      result.truncated = true;
      ::kill(pid, SIGKILL);
      break;
    }
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  // A child that is still writing now gets an error or SIGPIPE instead of blocking on a full pipe
  // while it is waited for.
  read_end.reset();
  result.exit_code = waitForExit(pid);
  return result;
}

}  // namespace sorterra
