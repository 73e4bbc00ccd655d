#include "tunnel/tunnel_commands.hpp"
#include "testing/command_calls.hpp"

#include <gtest/gtest.h>

#include "testing/temp_folder.hpp"
#include "testing/win32/windows_test_support.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using win32::testing::EnvironmentOverride;
using win32::testing::exitCodeWhenEnded;
using win32::testing::openProcess;
using win32::testing::standInProgram;
using win32::testing::StandInWatch;

const Json kArgs = {{"host", "beta"}, {"localPort", 18800}, {"remotePort", 8800}};

// The three host commands with PATH holding only a folder with the stand-in as ssh.exe.
class WindowsTunnelTest : public ::testing::Test {
 protected:
  WindowsTunnelTest() : path_(L"PATH", bin_.wstring()) {
    fs::create_directory(bin_);
    fs::copy_file(standInProgram(), bin_ / "ssh.exe");
  }
  // Whatever a test left running ends; a test that closed it already made its checks.
  ~WindowsTunnelTest() override { static_cast<void>(call("close_tunnel")); }

  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    return testing::callCommand(commands_, name, args);
  }
  bool alive() { return call("tunnel_alive").value().get<bool>(); }
  // The process id of the child in the slot.
  std::int64_t heldChild() {
    auto guard = state_.lock();
    return guard.value().slot() ? guard.value().slot()->id() : -1;
  }

  orvalen::testing::TempFolder folder_;
  const fs::path bin_ = folder_.path() / "bin";
  EnvironmentOverride path_;
  TunnelState state_;
  std::vector<Command> commands_ = tunnelCommands(state_);
};

TEST_F(WindowsTunnelTest, StartsSshWithTheForwardPollsItAndTerminatesIt) {
  StandInWatch watch(folder_.path(), std::nullopt);
  ASSERT_TRUE(call("open_tunnel", kArgs).ok());
  const auto record = watch.waitForRecord();
  ASSERT_TRUE(record.has_value()) << "ssh.exe did not start";
  EXPECT_EQ(record->argv,
            (std::vector<std::string>{"ssh", "-N", "-o", "ExitOnForwardFailure=yes", "-o",
                                      "ConnectTimeout=12", "-L", "18800:127.0.0.1:8800", "beta"}));
  const std::int64_t first = heldChild();
  const win32::UniqueHandle watched = openProcess(first);
  ASSERT_TRUE(watched);
  EXPECT_TRUE(alive());

  // A live forward stays; other arguments start nothing.
  const Json other = {{"host", "gamma"}, {"localPort", 1}, {"remotePort", 2}};
  ASSERT_TRUE(call("open_tunnel", other).ok());
  EXPECT_EQ(heldChild(), first);

  ASSERT_TRUE(call("close_tunnel").ok());
  EXPECT_EQ(exitCodeWhenEnded(watched), 1u);
  EXPECT_FALSE(alive());
  EXPECT_TRUE(call("close_tunnel").ok()) << "closing an empty slot succeeds";
}

TEST_F(WindowsTunnelTest, AnSshThatEndedIsForgottenAndReplaced) {
  std::int64_t first = 0;
  {
    StandInWatch watch(folder_.path(), 255);  // ssh's status when the forward fails
    ASSERT_TRUE(call("open_tunnel", kArgs).ok());
    first = heldChild();
    const win32::UniqueHandle watched = openProcess(first);
    ASSERT_TRUE(watched);
    EXPECT_EQ(exitCodeWhenEnded(watched), 255u);
  }
  StandInWatch watch(folder_.path(), std::nullopt);
  ASSERT_TRUE(call("open_tunnel", kArgs).ok());
  ASSERT_TRUE(watch.waitForRecord().has_value()) << "no new ssh started";
  EXPECT_NE(heldChild(), first);
  EXPECT_TRUE(alive());
}

TEST_F(WindowsTunnelTest, AliveForgetsAnSshThatEnded) {
  StandInWatch watch(folder_.path(), 255);
  ASSERT_TRUE(call("open_tunnel", kArgs).ok());
  const win32::UniqueHandle watched = openProcess(heldChild());
  ASSERT_TRUE(watched);
  ASSERT_TRUE(exitCodeWhenEnded(watched).has_value());
  EXPECT_FALSE(alive());
  EXPECT_EQ(heldChild(), -1);
}

TEST_F(WindowsTunnelTest, WithoutSshTheStartFails) {
  fs::remove(bin_ / "ssh.exe");
  const auto answer = call("open_tunnel", kArgs);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "ssh konnte nicht gestartet werden: program not found");
  EXPECT_FALSE(alive());
}

TEST_F(WindowsTunnelTest, TheHintNamesTheScriptBesideTheProgram) {
  const auto hint = call("tunnel_hint");
  ASSERT_TRUE(hint.ok());
  EXPECT_EQ(hint.value().at("platform"), "windows");
  const fs::path script = fs::u8path(hint.value().at("script").get<std::string>());
  EXPECT_EQ(script, standInProgram().parent_path() / "tunnel-beta.ps1");
}

}  // namespace
}  // namespace orvalen
