// The sorterra-dev program itself: its output, its tokens and its shutdown.
#include <signal.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/child_process.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

int portFromFirstLine(const std::string& line) {
  std::smatch match;
  if (!std::regex_search(line, match, std::regex(R"(http://127\.0\.0\.1:(\d+))"))) return -1;
  return std::stoi(match[1]);
}

// work_ must stay declared before args_, which is built from its path. Tests that need other
// arguments take the data folder from args_[3], so the order of this list matters.
class Binary : public ::testing::Test {
 protected:
  TempDir work_;
  std::vector<std::string> args_ = {"--port", "0", "--data", (work_.path() / "daten").string()};
};

TEST_F(Binary, TakesTokensFromTheEnvironmentNeverPrintsThemAndStopsOnSigterm) {
  ChildProcess process(SORTERRA_DEV_BINARY, args_, {"SORTERRA_TOKENS=geheim-123,geheim-456"},
                       work_.path());
  const std::string first = process.readLine();
  const int port = portFromFirstLine(first);
  ASSERT_GT(port, 0) << first;

  httplib::Client client("127.0.0.1", port);
  const auto health = client.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(json::parse(health->body)["tokens_configured"], 2);
  EXPECT_EQ(client.Get("/curate", {{"X-Sorterra-Token", "geheim-456"}})->status, 200);
  // dev-token must not work as a built-in default when other tokens are configured.
  EXPECT_EQ(client.Get("/curate", {{"X-Sorterra-Token", "dev-token"}})->status, 401);

  process.signal(SIGTERM);
  // Reads to the end of the output before the wait, so that the lines written during shutdown are
  // part of the searches below.
  const std::string rest = process.readRest();
  EXPECT_EQ(process.wait(), 0);
  EXPECT_NE(rest.find("beendet"), std::string::npos) << rest;
  // Both tokens begin with geheim, so one search covers them.
  EXPECT_EQ((first + rest).find("geheim"), std::string::npos) << first << rest;
}

TEST_F(Binary, ReadsTokensFromTheEnvFileInItsWorkingFolder) {
  std::ofstream(work_.path() / ".env.sorterra") << "SORTERRA_TOKENS=aus-datei\n";
  // The variable is given but empty, which must count as not set, so that the file in the working
  // folder is used.
  ChildProcess process(SORTERRA_DEV_BINARY, args_, {"SORTERRA_TOKENS="}, work_.path());
  const int port = portFromFirstLine(process.readLine());
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/curate", {{"X-Sorterra-Token", "aus-datei"}})->status, 200);
  // The test above stops the program with SIGTERM; SIGINT, as from Ctrl-C, must also end it with
  // exit code 0.
  process.signal(SIGINT);
  const std::string rest = process.readRest();
  EXPECT_EQ(process.wait(), 0);
  EXPECT_EQ(rest.find("aus-datei"), std::string::npos) << rest;
}

TEST_F(Binary, WithoutConfigurationARandomTokenIsMadeKeptAndOnlyShownOnRequest) {
  const std::vector<std::string> unset = {"SORTERRA_TOKENS="};
  // Asked before any server has run on this data folder, so --show-token itself has to make the
  // token and store it.
  ChildProcess ask(SORTERRA_DEV_BINARY, {"--data", args_[3], "--show-token"}, unset, work_.path());
  const std::string token = ask.readLine();
  EXPECT_EQ(ask.wait(), 0);
  ASSERT_EQ(token.size(), 40U) << token;

  std::string announced;
  // The second start shows that the token is kept: both must accept the one printed above, not
  // make a new one.
  for (int start = 0; start < 2; ++start) {
    ChildProcess process(SORTERRA_DEV_BINARY, args_, unset, work_.path());
    const std::string first = process.readLine();
    const int port = portFromFirstLine(first);
    ASSERT_GT(port, 0) << first;
    // With a token it made itself, the program prints a second line, which names the file that
    // holds the token and not the token.
    const std::string hint = process.readLine();
    EXPECT_NE(hint.find((work_.path() / "daten" / "token").string()), std::string::npos) << hint;
    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Get("/curate", {{"X-Sorterra-Token", token}})->status, 200);
    EXPECT_EQ(client.Get("/curate", {{"X-Sorterra-Token", "dev-token"}})->status, 401);
    EXPECT_EQ(json::parse(client.Get("/health")->body)["tokens_configured"], 1);
    process.signal(SIGTERM);
    announced += first + hint + process.readRest();
    EXPECT_EQ(process.wait(), 0);
  }
  // Searched over the complete output of both starts, so a token printed late, during shutdown for
  // instance, would be found too.
  EXPECT_EQ(announced.find(token), std::string::npos) << announced;

  // Another data folder, another token.
  ChildProcess elsewhere(SORTERRA_DEV_BINARY,
                         {"--data", (work_.path() / "andere").string(), "--show-token"}, unset,
                         work_.path());
  EXPECT_NE(elsewhere.readLine(), token);
  EXPECT_EQ(elsewhere.wait(), 0);
}

TEST_F(Binary, AnExplicitlyConfiguredDevTokenStillWorks) {
  ChildProcess process(SORTERRA_DEV_BINARY, args_, {"SORTERRA_TOKENS=dev-token"}, work_.path());
  const int port = portFromFirstLine(process.readLine());
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/curate", {{"X-Sorterra-Token", "dev-token"}})->status, 200);
  // With a configured token none is made, so no token file may appear in the data folder.
  EXPECT_FALSE(std::filesystem::exists(work_.path() / "daten" / "token"));
  process.signal(SIGTERM);
  process.readRest();
  EXPECT_EQ(process.wait(), 0);

  ChildProcess shown(SORTERRA_DEV_BINARY, {"--data", args_[3], "--show-token"},
                     {"SORTERRA_TOKENS=dev-token,zweiter"}, work_.path());
  // Of several configured tokens, --show-token prints the first.
  EXPECT_EQ(shown.readLine(), "dev-token");
  EXPECT_EQ(shown.wait(), 0);
}

TEST_F(Binary, TheUploadCeilingIsAnOption) {
  ChildProcess process(SORTERRA_DEV_BINARY,
                       {"--port", "0", "--data", args_[3], "--max-upload-mb", "1"},
                       {"SORTERRA_TOKENS=geheim"}, work_.path());
  const int port = portFromFirstLine(process.readLine());
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  // The file has 1 << 21 bytes, 2 MiB against a ceiling of 1 MiB. The refusal must arrive as a
  // readable answer and not as a broken connection, which would leave `refused` empty.
  const auto refused = client.Post(
      "/preview/stream", {{"X-Sorterra-Token", "geheim"}},
      httplib::MultipartFormDataItems{{"file", std::string(1 << 21, 'x'), "a.txt", "text/plain"}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  EXPECT_EQ(refused->body, "Die Anfrage ist zu groß: sorterra-dev nimmt Uploads bis 1 MiB an.");
}

TEST_F(Binary, ForwardedHostNamesComeFromTheEnvironment) {
  ChildProcess process(SORTERRA_DEV_BINARY, args_,
                       {"SORTERRA_TOKENS=geheim", "SORTERRA_ALLOWED_HOSTS=127.0.0.1:18800"},
                       work_.path());
  const int port = portFromFirstLine(process.readLine());
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/health", {{"Host", "127.0.0.1:18800"}})->status, 200);
  // The port belongs to the allowed name: 18801 is refused although the address is the same.
  EXPECT_EQ(client.Get("/health", {{"Host", "127.0.0.1:18801"}})->status, 421);
}

TEST_F(Binary, APortInUseIsAClearError) {
  ChildProcess first(SORTERRA_DEV_BINARY, args_, {}, work_.path());
  const int port = portFromFirstLine(first.readLine());
  ASSERT_GT(port, 0);
  // The second program gets a data folder of its own, so the port is the only thing the two
  // compete for.
  ChildProcess second(SORTERRA_DEV_BINARY,
                      {"--port", std::to_string(port), "--data", (work_.path() / "b").string()}, {},
                      work_.path());
  const std::string output = second.readRest();
  EXPECT_EQ(second.wait(), 1);
  EXPECT_NE(output.find("belegt"), std::string::npos) << output;
}

// Whether the knowledge base or the token is the first to need the data folder, the
// program says why it cannot start and serves nothing.
TEST_F(Binary, ADataFolderThatCannotBeMadeIsAClearError) {
  // A plain file stands where the data folder should be. makePrivateDir finds the path existing,
  // creates nothing and then fails because it is no directory, which gives the text expected
  // below.
  const auto blocked = work_.path() / "datei";
  std::ofstream(blocked) << "kein Ordner";
  const std::string expected =
      "Fehler: Kein Verzeichnis: " + blocked.string() + ": Not a directory\n";
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{"SORTERRA_TOKENS=geheim"}, std::vector<std::string>{}}) {
    ChildProcess process(SORTERRA_DEV_BINARY, {"--port", "0", "--data", blocked.string()},
                         environment, work_.path());
    const std::string output = process.readRest();
    EXPECT_EQ(process.wait(), 1);
    // The whole output is compared, so an address printed before the error would fail the test as
    // well.
    EXPECT_EQ(output, expected);
  }
}

TEST_F(Binary, BadArgumentsShowTheUsage) {
  ChildProcess process(SORTERRA_DEV_BINARY, {"--port", "neunzig"}, {}, work_.path());
  const std::string output = process.readRest();
  // Wrong arguments end with 2, while a start that fails, as with a port in use, ends with 1.
  EXPECT_EQ(process.wait(), 2);
  EXPECT_NE(output.find("Aufruf: sorterra-dev"), std::string::npos) << output;
}

}  // namespace
}  // namespace sorterra::testing
