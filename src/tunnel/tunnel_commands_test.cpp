#include "tunnel/tunnel_commands.hpp"
#include "testing/command_calls.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The commands with PATH pointing at a folder of the test's own, so that each case
// decides what "ssh" is. A stand-in that gets started stays running, so a start that
// should not have happened shows as a live tunnel.
class TunnelCommandsTest : public ::testing::Test {
 protected:
  TunnelCommandsTest() {
    // mkdtemp replaces the six X in place, hence the writable string rather than a path.
    std::string pattern = (fs::temp_directory_path() / "orvalen-tunnel-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    setenv("PATH", dir_.c_str(), 1);
  }
  // Closing comes first so that no script outlives its case. The answer is dropped because a
  // poisoned lock refuses the call.
  ~TunnelCommandsTest() override {
    (void)call("close_tunnel");
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }

  void installSsh(const std::string& script, fs::perms permissions) {
    const fs::path ssh = dir_ / "ssh";
    std::ofstream(ssh) << script;
    fs::permissions(ssh, permissions);
  }
  // exec lets sleep take over the shell's process, so killing the child leaves no sleep behind.
  // The path is absolute because PATH holds nothing but the test's folder.
  void installRunningSsh() { installSsh("#!/bin/sh\nexec /bin/sleep 600\n", fs::perms::owner_all); }

  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    return testing::callCommand(commands_, name, args);
  }
  bool alive() { return call("tunnel_alive").value().get<bool>(); }

  fs::path dir_;
  std::string savedPath_;
  TunnelState state_;
  // Declared after state_, because the initialiser binds the handlers to it and members are built
  // in order of declaration.
  std::vector<Command> commands_ = tunnelCommands(state_);
};

const Json kValidArgs = {{"host", "beta"}, {"localPort", 18800}, {"remotePort", 8800}};

TEST_F(TunnelCommandsTest, RefusedCallsStartNothing) {
  installRunningSsh();
  // Each helper changes one key in a fresh copy, so a refusal can only come from that key.
  const auto with = [](const char* key, Json value) {
    Json args = kValidArgs;
    args[key] = std::move(value);
    return args;
  };
  const auto without = [](const char* key) {
    Json args = kValidArgs;
    args.erase(key);
    return args;
  };
  struct Case {
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {with("host", ""), "Ungültiges SSH-Ziel: \"\""},
      {with("host", "-x"), "Ungültiges SSH-Ziel: \"-x\""},
      {with("host", "-oProxyCommand=x"), "Ungültiges SSH-Ziel: \"-oProxyCommand=x\""},
      {with("host", 7), "invalid args `host` for command `open_tunnel`: expected a string"},
      {without("host"), "invalid args `host` for command `open_tunnel`: the argument is missing"},
      {with("localPort", 65536),
       "invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535"},
      {with("localPort", -1),
       "invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535"},
      {with("localPort", 8800.5),
       "invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535"},
      {with("localPort", "8800"),
       "invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535"},
      {with("remotePort", 70000),
       "invalid args `remotePort` for command `open_tunnel`: expected an integer from 0 to "
       "65535"},
      {without("remotePort"),
       "invalid args `remotePort` for command `open_tunnel`: the argument is missing"},
  };
  for (const Case& c : cases) {
    const auto answer = call("open_tunnel", c.args);
    ASSERT_FALSE(answer.ok()) << c.args;
    EXPECT_EQ(answer.error(), c.error);
    // Checked after each case, so a child started by mistake is blamed on the arguments that
    // started it.
    EXPECT_FALSE(alive()) << c.args;
  }
  // The same stand-in does start for valid arguments.
  ASSERT_TRUE(call("open_tunnel", kValidArgs).ok());
  EXPECT_TRUE(alive());
}

TEST_F(TunnelCommandsTest, StartFailuresCarryTheSystemsReason) {
  struct Case {
    const char* what;
    bool installed;
    fs::perms permissions;
    const char* error;
  };
  // The order matters: the first case needs the folder empty, and the second leaves its file
  // there.
  const Case cases[] = {
      {"no ssh on PATH", false, fs::perms::none,
       "ssh konnte nicht gestartet werden: program not found"},
      {"ssh not executable", true, fs::perms::owner_read | fs::perms::owner_write,
       "ssh konnte nicht gestartet werden: Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    if (c.installed) installSsh("#!/bin/sh\nexec /bin/sleep 600\n", c.permissions);
    const auto answer = call("open_tunnel", kValidArgs);
    ASSERT_FALSE(answer.ok()) << c.what;
    EXPECT_EQ(answer.error(), c.error) << c.what;
    EXPECT_FALSE(alive()) << c.what;
  }
}

TEST_F(TunnelCommandsTest, APoisonedLockRefusesEveryCommand) {
  // This child cannot be closed through the commands, so it tells the test who it is.
  const fs::path pidFile = dir_ / "ssh.pid";
  // $$ is the shell's process id, and exec keeps it, so the file names the process that goes on to
  // sleep.
  installSsh("#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec /bin/sleep 600\n",
             fs::perms::owner_all);
  ASSERT_TRUE(call("open_tunnel", kValidArgs).ok());
  ASSERT_TRUE(alive());
  try {
    // The guard is destroyed during unwinding, before the catch is entered. It then counts one
    // exception in flight against none when it was taken, and marks the state.
    auto guard = state_.lock();
    throw std::runtime_error("failed while holding the lock");
  } catch (const std::runtime_error&) {
  }
  // The arguments must be valid here, or open_tunnel would be refused for them before it reached
  // the lock.
  for (const char* name : {"open_tunnel", "close_tunnel"}) {
    const auto answer = call(name, kValidArgs);
    ASSERT_FALSE(answer.ok()) << name;
    EXPECT_EQ(answer.error(), "poisoned lock: another task failed inside") << name;
  }
  // The held child is running, yet the answer is false.
  const auto answer = call("tunnel_alive");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), Json(false));

  pid_t pid = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // open_tunnel can return before the script has written its file. A missing or empty file leaves
  // pid at 0, and each try opens the file anew.
  while (!(std::ifstream(pidFile) >> pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Must stop the case here: kill with pid 0 would signal the test's own process group.
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
}

TEST_F(TunnelCommandsTest, TheHintOnLinuxIsTheSshCommandItself) {
  const auto hint = call("tunnel_hint");
  ASSERT_TRUE(hint.ok());
  EXPECT_EQ(hint.value(), Json({{"platform", "linux"}}));
}

}  // namespace
}  // namespace orvalen
