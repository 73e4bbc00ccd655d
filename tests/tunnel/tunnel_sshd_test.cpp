// The tunnel commands running the real ssh client against a private sshd.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "network.hpp"
#include "processes.hpp"
#include "ssh_server.hpp"
#include "temp_dir.hpp"
#include "testing/command_calls.hpp"
#include "tunnel/tunnel_commands.hpp"

namespace orvalen {
namespace {

using namespace tunnel_testing;
using Json = nlohmann::json;

// The complete argument list in order. Tests compare it for equality, so an option that is added,
// dropped or moved in the command line fails them.
std::vector<std::string> expectedArguments(const std::string& forward, const std::string& host) {
  return {"-N", "-o", "ExitOnForwardFailure=yes", "-o", "ConnectTimeout=12", "-L", forward, host};
}

std::string forward(std::uint16_t local, std::uint16_t remote) {
  return std::to_string(local) + ":127.0.0.1:" + std::to_string(remote);
}

// Each test gets its own sshd, echo server and tunnel state, and drives the tunnel only through
// the named commands, as a caller of the host would.
class TunnelSshdTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so a tunnel left open by a failed assertion is closed
  // while its state and the sshd still exist. Closing twice is harmless, so the answer is ignored.
  ~TunnelSshdTest() override { (void)call("close_tunnel"); }

  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    return testing::callCommand(commands_, name, args);
  }
  // The ports are taken as JSON rather than integers so that a test can pass a number such as
  // 18800.0 unchanged.
  Result<Json> open(const std::string& host, Json localPort, Json remotePort) {
    return call("open_tunnel",
                {{"host", host}, {"localPort", std::move(localPort)}, {"remotePort", remotePort}});
  }
  bool alive() { return call("tunnel_alive").value().get<bool>(); }
  // Retries with a new connection each time, because open_tunnel answers before ssh has logged in
  // and begun to listen.
  bool echoesThrough(std::uint16_t port) {
    return eventually(
        [&] { return roundTrip(port, "through the tunnel") == "through the tunnel"; });
  }
  // The processes that the commands started and that were not collected yet: exact at
  // any moment, as every start has happened by the time open_tunnel answers.
  std::vector<pid_t> tunnelProcesses() {
    std::vector<pid_t> found = children();
    // The sshd is a child of this process too, so it is taken out of the list.
    std::erase(found, server_.sshdPid());
    return found;
  }

  // The order matters: the server comes first, so its ssh wrapper is on PATH before any command
  // can run, and the commands come last because they are built from the state.
  SshServer server_;
  EchoServer echo_;
  TunnelState state_;
  std::vector<Command> commands_ = tunnelCommands(state_);
};

TEST_F(TunnelSshdTest, OneForwardCarriesDataUntilClosed) {
  const std::uint16_t local = freeLoopbackPort();
  const auto opened = open(SshServer::kHost, local, echo_.port());
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened.value(), Json(nullptr));
  const std::vector<pid_t> started = tunnelProcesses();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(alive());
  ASSERT_TRUE(echoesThrough(local)) << server_.log();

  // A live tunnel stays as it is, whatever the next call asks for.
  const auto second = open("somewhere-else", freeLoopbackPort(), 9);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), Json(nullptr));
  // The same pid as before shows that the second call neither started another ssh nor replaced the
  // first.
  EXPECT_EQ(tunnelProcesses(), started);
  const auto starts = server_.sshStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].pid, started[0]);
  EXPECT_EQ(starts[0].args, expectedArguments(forward(local, echo_.port()), SshServer::kHost));
  EXPECT_TRUE(alive());

  const auto closed = call("close_tunnel");
  ASSERT_TRUE(closed.ok()) << closed.error();
  EXPECT_EQ(closed.value(), Json(nullptr));
  EXPECT_FALSE(alive());
  // Polled, since the port may still accept for a moment after close_tunnel has answered.
  EXPECT_TRUE(eventually([&] { return !accepts(local); }));
}

// Covers both ends of the port range and a whole number held as a floating-point value, which must
// reach ssh as 18800 and not as 18800.0.
TEST_F(TunnelSshdTest, PortsReachSshAsPlainDecimals) {
  struct Case {
    Json local;
    Json remote;
    const char* forward;
  };
  // Through the unreachable alias: only the command line matters here.
  const Case cases[] = {
      {0, 8800, "0:127.0.0.1:8800"},
      {65535, 0, "65535:127.0.0.1:0"},
      {18800.0, 8800, "18800:127.0.0.1:8800"},
  };
  std::size_t index = 0;
  for (const Case& c : cases) {
    const auto opened = open(SshServer::kUnreachableHost, c.local, c.remote);
    ASSERT_TRUE(opened.ok()) << c.forward << ": " << opened.error();
    // The wrapper's record grows over the whole test, so the case at index 1 waits for two starts
    // and looks at the second.
    const auto starts = server_.sshStarts(index + 1);
    ASSERT_EQ(starts.size(), index + 1) << c.forward;
    EXPECT_EQ(starts[index].args, expectedArguments(c.forward, SshServer::kUnreachableHost));
    // Frees the slot: an ssh still trying to connect would otherwise be kept, and the next case
    // would start nothing.
    ASSERT_TRUE(call("close_tunnel").ok());
    ++index;
  }
}

TEST_F(TunnelSshdTest, AnSshThatEndsByItselfIsForgottenAndReplaced) {
  const PortHolder taken;
  struct Case {
    const char* why;
    std::string host;
    std::uint16_t local;
  };
  // Two ways for ssh to end early: it cannot connect at all, or it logs in but cannot listen on
  // the local port, which ExitOnForwardFailure=yes turns into an exit.
  const Case cases[] = {
      {"server unreachable", SshServer::kUnreachableHost, freeLoopbackPort()},
      {"local port taken", SshServer::kHost, taken.port()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open(c.host, c.local, echo_.port()).ok()) << c.why;
    const std::vector<pid_t> failed = tunnelProcesses();
    ASSERT_EQ(failed.size(), 1u) << c.why;

    // Here tunnel_alive is what discovers the end. The process must be gone as soon as it answers
    // false, so the check of its state below does not poll.
    ASSERT_TRUE(eventually([&] { return !alive(); })) << c.why << "\n" << server_.log();
    EXPECT_FALSE(alive()) << c.why;
    // Forgotten means collected too: no zombie is left behind.
    EXPECT_EQ(processState(failed[0]), std::nullopt) << c.why;

    const std::uint16_t local = freeLoopbackPort();
    ASSERT_TRUE(open(SshServer::kHost, local, echo_.port()).ok()) << c.why;
    const std::vector<pid_t> replacement = tunnelProcesses();
    ASSERT_EQ(replacement.size(), 1u) << c.why;
    EXPECT_NE(replacement[0], failed[0]) << c.why;
    EXPECT_TRUE(alive()) << c.why;
    EXPECT_TRUE(echoesThrough(local)) << c.why << "\n" << server_.log();
    ASSERT_TRUE(call("close_tunnel").ok());
    // The next round expects exactly one child, so the closed ssh has to be collected first.
    ASSERT_TRUE(eventually([&] { return tunnelProcesses().empty(); })) << c.why;
  }
}

// Unlike the test above, nothing calls tunnel_alive before the second open, so open_tunnel itself
// must notice that the ssh in its slot is a zombie.
TEST_F(TunnelSshdTest, OpenFindsAnEndedSshItselfAndReplacesIt) {
  ASSERT_TRUE(open(SshServer::kUnreachableHost, freeLoopbackPort(), echo_.port()).ok());
  const std::vector<pid_t> failed = tunnelProcesses();
  ASSERT_EQ(failed.size(), 1u);
  // Wait for the end without asking the commands, so open_tunnel is first to find out.
  ASSERT_TRUE(eventually([&] { return processState(failed[0]) == 'Z'; }));

  const std::uint16_t local = freeLoopbackPort();
  ASSERT_TRUE(open(SshServer::kHost, local, echo_.port()).ok());
  const std::vector<pid_t> replacement = tunnelProcesses();
  ASSERT_EQ(replacement.size(), 1u);
  EXPECT_NE(replacement[0], failed[0]);
  EXPECT_TRUE(echoesThrough(local)) << server_.log();
}

TEST_F(TunnelSshdTest, ClosingWithNothingOpenSucceeds) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto closed = call("close_tunnel");
    ASSERT_TRUE(closed.ok()) << closed.error();
    EXPECT_EQ(closed.value(), Json(nullptr));
    EXPECT_FALSE(alive());
  }
  EXPECT_TRUE(tunnelProcesses().empty());
}

TEST_F(TunnelSshdTest, ClosingEndsSshAndLeavesNoZombie) {
  const std::uint16_t local = freeLoopbackPort();
  ASSERT_TRUE(open(SshServer::kHost, local, echo_.port()).ok());
  ASSERT_TRUE(echoesThrough(local)) << server_.log();
  const std::vector<pid_t> ssh = tunnelProcesses();
  ASSERT_EQ(ssh.size(), 1u);

  ASSERT_TRUE(call("close_tunnel").ok());
  // No state at all means ended and collected; an ssh that was killed but not waited for would
  // still show 'Z'.
  EXPECT_TRUE(eventually([&] { return processState(ssh[0]) == std::nullopt; }))
      << "state " << processState(ssh[0]).value_or('?');
  EXPECT_TRUE(eventually([] { return zombieChildren().empty(); }));
}

// Makes this process the new parent of orphaned descendants while it lives, so that a
// tunnel whose host has exited can still be checked and collected here.
class AdoptOrphans {
 public:
  AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
  AdoptOrphans(const AdoptOrphans&) = delete;
  AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

// Ends and collects an adopted process when the test is over, however it ends.
struct AdoptedProcess {
  pid_t pid;
  // The kill comes first because waitpid would otherwise block for as long as the tunnel runs.
  ~AdoptedProcess() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(TunnelSshdTest, TheTunnelOutlivesTheHost) {
  // Must be in place before the host runs, or its orphaned ssh would go to another parent and
  // could not be collected here.
  const AdoptOrphans adopt;
  const std::uint16_t local = freeLoopbackPort();
  ASSERT_EQ(runToEnd({OPEN_TUNNEL_AND_EXIT, SshServer::kHost, std::to_string(local),
                      std::to_string(echo_.port())}),
            0);
  const auto starts = server_.sshStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  // This ssh belongs to the exited program's state, so the fixture's close_tunnel knows nothing of
  // it and this object has to end it.
  const AdoptedProcess ssh{starts[0].pid};

  const auto state = processState(ssh.pid);
  ASSERT_TRUE(state.has_value());
  EXPECT_NE(*state, 'Z');
  // Its parent, the host, is gone: it was handed on to this process.
  EXPECT_EQ(parentOf(ssh.pid), getpid());
  EXPECT_TRUE(echoesThrough(local)) << server_.log();
}

}  // namespace
}  // namespace orvalen

namespace orvalen {
namespace {

// GET /health over a plain socket; the whole answer, or nothing.
std::optional<std::string> getHealth(std::uint16_t port) {
  tunnel_testing::Fd socket(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return std::nullopt;
  }
  // With HTTP/1.0 and no keep-alive the server closes the connection after its answer, which is
  // what ends the reading loop below.
  const std::string request =
      "GET /health HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  // MSG_NOSIGNAL turns a connection that has already closed into an error here instead of a
  // SIGPIPE that would end the test program.
  if (send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) < 0) return std::nullopt;
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = recv(socket.get(), buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
  return answer.empty() ? std::nullopt : std::optional(answer);
}

TEST_F(TunnelSshdTest, TheBackendAnswersThroughTheForward) {
  const tunnel_testing::TempDir data;
  const std::uint16_t remote = freeLoopbackPort();
  const std::uint16_t local = freeLoopbackPort();
  // Requests through the forward name its local end in Host; sorterra-dev answers
  // only the names it is told about.
  tunnel_testing::OwnedProcess backend(
      {"/usr/bin/env", "SORTERRA_ALLOWED_HOSTS=127.0.0.1:" + std::to_string(local),
       SORTERRA_DEV_BINARY, "--port", std::to_string(remote), "--data", data.path().string()});
  ASSERT_TRUE(eventually([&] { return accepts(remote); }));

  ASSERT_TRUE(open(SshServer::kHost, local, remote).ok());
  std::string answer;
  // Early tries may fail while ssh is still connecting. The last answer is kept outside the lambda
  // for the status check that follows.
  ASSERT_TRUE(eventually([&] {
    answer = getHealth(local).value_or("");
    return answer.find("sorterra-dev") != std::string::npos;
  })) << server_.log();
  // Twelve characters cover the protocol version, a space and the three-digit status.
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200");
  EXPECT_TRUE(alive());

  ASSERT_TRUE(call("close_tunnel").ok());
  EXPECT_FALSE(alive());
  EXPECT_TRUE(eventually([&] { return !accepts(local); }));
}

TEST_F(TunnelSshdTest, ConcurrentCallsNeitherDeadlockNorLeaveChildren) {
  const std::uint16_t local = freeLoopbackPort();
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 30;
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        // Staggers the threads: at i = 0 threads 0 and 3 open, 1 closes and 2 asks. Over 30 calls
        // each thread does every action ten times.
        switch ((t + i) % 3) {
          case 0:
            // Counted rather than asserted, as an ASSERT in a thread would only leave its lambda;
            // the main thread checks the sum after joining.
            if (!open(SshServer::kHost, local, echo_.port()).ok()) ++failures;
            break;
          case 1:
            if (!call("close_tunnel").ok()) ++failures;
            break;
          default:
            (void)call("tunnel_alive");
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);

  // The slot holds at most one child: after the storm one close leaves nothing behind.
  ASSERT_TRUE(call("close_tunnel").ok());
  EXPECT_FALSE(alive());
  EXPECT_TRUE(eventually([&] { return tunnelProcesses().empty(); }));
  EXPECT_TRUE(eventually([] { return zombieChildren().empty(); }));
}

}  // namespace
}  // namespace orvalen
