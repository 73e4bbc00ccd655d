#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "processes.hpp"
#include "temp_dir.hpp"

namespace orvalen::tunnel_testing {

// A private sshd on a loopback port with its own host key and one authorized client
// key, all in a temporary folder. While it lives, the "ssh" found on PATH is a wrapper
// that writes down each start (pid and arguments) and runs the real client with a
// configuration for this server, so the code under test starts ssh exactly as it would
// for a user.
class SshServer {
 public:
  // Host aliases of the client configuration: this server, and a port where nothing
  // listens.
  static constexpr const char* kHost = "tunnel-test";
  static constexpr const char* kUnreachableHost = "tunnel-test-closed";

  struct SshStart {
    pid_t pid = 0;
    std::vector<std::string> args;
  };

  SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;
  ~SshServer();

  // The starts of the wrapper, oldest first, once at least `count` have been written
  // down (a start is written down by the started process itself, a moment later).
  std::vector<SshStart> sshStarts(std::size_t count) const;
  pid_t sshdPid() const { return sshd_->pid(); }
  // What sshd wrote, for failure messages.
  std::string log() const;

 private:
  TempDir tempDir_;
  std::string savedPath_;
  std::uint16_t port_ = 0;
  std::unique_ptr<OwnedProcess> sshd_;
};

}  // namespace orvalen::tunnel_testing
