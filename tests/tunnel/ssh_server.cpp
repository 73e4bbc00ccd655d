/*
 * Builds a throwaway SSH setup in a temporary folder: keys, the two configurations, a shell
 * wrapper named ssh, then the sshd process. PATH is changed last, once sshd accepts connections,
 * and put back first on destruction; it belongs to the whole process, so other threads see the
 * change too. Wrapper runs append records to ssh-starts, which sshStarts parses back, while sshd's
 * standard error collects in sshd.log.
 */
#include "ssh_server.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "network.hpp"

namespace orvalen::tunnel_testing {
namespace {

namespace fs = std::filesystem;

// A file that does not exist yet reads as empty text, so sshStarts can poll before the first
// start.
std::string readFile(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  // Flushed here because an error found while the destructor closes the file would go unnoticed.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

// ssh-keygen also writes the public half under the same name plus ".pub", which becomes
// authorized_keys.
void generateKey(const fs::path& file) {
  if (runToEnd({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "tunnel-test", "-f",
                file.string()}) != 0) {
    throw std::runtime_error("ssh-keygen failed for " + file.string());
  }
}

std::string userName() {
  const passwd* entry = getpwuid(geteuid());
  if (entry == nullptr) throw std::runtime_error("no passwd entry for this user");
  return entry->pw_name;
}

}  // namespace

SshServer::SshServer() {
  const fs::path& folder = tempDir_.path();
  generateKey(folder / "host_key");
  generateKey(folder / "client_key");
  fs::copy_file(folder / "client_key.pub", folder / "authorized_keys");
  port_ = freeLoopbackPort();
  const std::string dir = folder.string();

  std::ostringstream sshd;
  sshd << "Port " << port_ << "\n"
       << "ListenAddress 127.0.0.1\n"
       << "HostKey " << dir << "/host_key\n"
       << "AuthorizedKeysFile " << dir << "/authorized_keys\n"
       << "PidFile " << dir << "/sshd.pid\n"
       << "StrictModes no\n"
       << "UsePAM no\n"
       << "PermitRootLogin prohibit-password\n"
       << "PasswordAuthentication no\n"
       << "KbdInteractiveAuthentication no\n"
       << "AllowTcpForwarding yes\n"
       << "LogLevel VERBOSE\n";
  writeFile(folder / "sshd_config", sshd.str());

  std::ostringstream client;
  // ssh collects options from all matching Host blocks, so both aliases share the first block and
  // differ in their port. Batch mode makes ssh fail rather than prompt and hang a test.
  client << "Host " << kHost << " " << kUnreachableHost << "\n"
         << "  HostName 127.0.0.1\n"
         << "  User " << userName() << "\n"
         << "  IdentityFile " << dir << "/client_key\n"
         << "  IdentitiesOnly yes\n"
         << "  StrictHostKeyChecking no\n"
         << "  UserKnownHostsFile /dev/null\n"
         << "  GlobalKnownHostsFile /dev/null\n"
         << "  BatchMode yes\n"
         << "  LogLevel ERROR\n"
         << "Host " << kHost << "\n"
         << "  Port " << port_ << "\n"
         << "Host " << kUnreachableHost << "\n"
         << "  Port " << freeLoopbackPort() << "\n";
  writeFile(folder / "ssh_config", client.str());

  // ssh reads the user's own configuration from the home folder of the passwd entry,
  // whatever HOME says, so the test's configuration comes in through -F.
  std::ostringstream wrapper;
  // The record is written before exec, and exec keeps the pid, so the "start" number is also the
  // pid of the real client. The absolute path keeps the wrapper from finding itself on PATH.
  wrapper << "#!/bin/sh\n"
          << "{\n"
          << "  echo \"start $$\"\n"
          << "  for arg in \"$@\"; do printf 'arg %s\\n' \"$arg\"; done\n"
          << "  echo end\n"
          << "} >> '" << dir << "/ssh-starts'\n"
          << "exec /usr/bin/ssh -F '" << dir << "/ssh_config' \"$@\"\n";
  fs::create_directories(folder / "bin");
  writeFile(folder / "bin" / "ssh", wrapper.str());
  fs::permissions(folder / "bin" / "ssh", fs::perms::owner_all);

  // sshd's privilege separation wants this folder.
  fs::create_directories("/run/sshd");
  // Logging to an inherited descriptor rather than a named file: the per-connection
  // processes may outlive the folder by a moment.
  sshd_ = std::make_unique<OwnedProcess>(
      std::vector<std::string>{"/usr/sbin/sshd", "-D", "-e", "-f", dir + "/sshd_config"},
      dir + "/sshd.log");
  // Throwing here skips the destructor, but PATH is still untouched and the sshd_ member kills and
  // collects the process.
  if (!eventually([&] { return accepts(port_); })) {
    throw std::runtime_error("sshd did not start:\n" + log());
  }
  if (const char* path = std::getenv("PATH")) savedPath_ = path;
  setenv("PATH", ((folder / "bin").string() + ":" + savedPath_).c_str(), 1);
}

SshServer::~SshServer() {
  setenv("PATH", savedPath_.c_str(), 1);
  // A connection's processes end by themselves once their client is gone; stopping
  // sshd before that would hand them to a parent that may never collect them.
  eventually([&] { return childrenOf(sshd_->pid()).empty(); }, std::chrono::seconds(10));
}

std::vector<SshServer::SshStart> SshServer::sshStarts(std::size_t count) const {
  std::vector<SshStart> starts;
  const auto read = [&] {
    // Each poll reads the whole file again, so the earlier result must go or starts would be
    // doubled.
    starts.clear();
    std::istringstream lines(readFile(tempDir_.path() / "ssh-starts"));
    std::string line;
    SshStart current;
    while (std::getline(lines, line)) {
      if (line.rfind("start ", 0) == 0) {
        current = {static_cast<pid_t>(std::stol(line.substr(6))), {}};
      } else if (line.rfind("arg ", 0) == 0) {
        current.args.push_back(line.substr(4));
      } else if (line == "end") {
        // A record counts only when complete: "start 812", "arg -N", "end" gives pid 812 with
        // {"-N"}, while one still lacking "end" is left out.
        starts.push_back(current);
      }
    }
    return starts.size() >= count;
  };
  // After the deadline the list may be shorter than `count`, so callers check its size.
  eventually(read);
  return starts;
}

std::string SshServer::log() const {
  return readFile(tempDir_.path() / "sshd.log");
}

}  // namespace orvalen::tunnel_testing
