#include "credential/credential_service.hpp"
#include "credential/credential_commands.hpp"
#include "testing/command_calls.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. It hands the spawned tool this process's
// environment, and with it the address of the session bus.
extern char** environ;

namespace orvalen {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Goes through the command table rather than the service's methods, so the declared arguments are
// part of what is tested. It returns without waiting for the answer.
std::future<Result<Json>> callAsync(CredentialService& service, std::string_view command,
                                    Json args) {
  return testing::startCommand(credentialCommands(service), "credential:" + std::string(command),
                               args);
}

// The limit turns a responder that is never called into a failed test with a TimedOut result,
// where a plain get() would hang the run.
Result<Json> settle(std::future<Result<Json>> future) {
  if (future.wait_for(60s) != std::future_status::ready) {
    ADD_FAILURE() << "the call was never answered";
    return Result<Json>::failure(ErrorKind::TimedOut, "no answer");
  }
  return future.get();
}

Result<Json> call(CredentialService& service, std::string_view command,
                  Json args = Json::object()) {
  return settle(callAsync(service, command, std::move(args)));
}

// ---------------------------------------------------------------------------------------
// Input that the service refuses before it reaches the credential store.

class RecordingStore final : public SecretStore {
 public:
  // The service owns the store, so the test can only look at the calls through a list of its own.
  // The list must outlive the service, which is why the tests declare it first.
  explicit RecordingStore(std::vector<std::string>& calls) : calls_(calls) {}
  Result<std::optional<std::string>> read() override {
    calls_.push_back("read");
    // A success holding an empty optional: having no token is an answer, not a failure.
    return std::optional<std::string>();
  }
  Result<Done> write(const std::string&) override {
    calls_.push_back("write");
    return Done{};
  }
  Result<Done> remove() override {
    calls_.push_back("remove");
    return Done{};
  }

 private:
  std::vector<std::string>& calls_;
};

TEST(CredentialService, RefusesMalformedCallsWithoutTouchingTheStore) {
  std::vector<std::string> calls;
  CredentialService service(std::make_unique<RecordingStore>(calls));
  // Token missing, a number, null and empty: the first three break the declared argument, the last
  // is text and is refused by the service's own check.
  const std::pair<const char*, Json> cases[] = {
      {"write", Json::object()},
      {"write", {{"token", 42}}},
      {"write", {{"token", nullptr}}},
      // Signing out removes the credential instead.
      {"write", {{"token", ""}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(std::string(command) + " " + args.dump());
    EXPECT_FALSE(call(service, command, args).ok());
  }
  EXPECT_EQ(calls, std::vector<std::string>());
}

// ---------------------------------------------------------------------------------------
// A credential store that fails every call with one fault, or works like a real one.

class FaultyStore final : public SecretStore {
 public:
  // Without a fault it keeps one token like a working store; with one, each call is still logged
  // before it fails.
  explicit FaultyStore(std::optional<ErrorKind> fault, std::vector<std::string>& calls)
      : fault_(fault), calls_(calls) {}
  Result<std::optional<std::string>> read() override {
    calls_.push_back("read");
    if (fault_) return failure();
    return stored_;
  }
  Result<Done> write(const std::string& secret) override {
    calls_.push_back("write");
    if (fault_) return failure();
    stored_ = secret;
    return Done{};
  }
  Result<Done> remove() override {
    calls_.push_back("remove");
    if (fault_) return failure();
    stored_.reset();
    return Done{};
  }

 private:
  // Reads `fault_` without a check, so it may be called only where a fault is set. The kind is
  // part of the text, as in "Grund unavailable", which lets a test see that the message came
  // through unchanged.
  Failure failure() const { return {*fault_, "Grund " + std::string(errorKindName(*fault_))}; }
  std::optional<ErrorKind> fault_;
  std::vector<std::string>& calls_;
  std::optional<std::string> stored_;
};

// Runs the same calls against four kinds of store. Only Unavailable may lead to memory; Refused
// and Io must reach the caller as errors, because such a store may still hold a token.
TEST(CredentialService, KeepsTheTokenInMemoryOnlyWhenThereIsNoStore) {
  struct Case {
    const char* name;
    std::optional<ErrorKind> fault;
    bool runGoesOn;
  };
  const Case cases[] = {
      {"a working store", std::nullopt, true},
      {"no store in this session", ErrorKind::Unavailable, true},
      {"a store that refuses", ErrorKind::Refused, false},
      {"a store that fails", ErrorKind::Io, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    CredentialService service(std::make_unique<FaultyStore>(c.fault, calls));
    // Asked first, so it has to probe the store with a read of its own. It answers successfully
    // even when that probe fails, so value() can be read in all four cases.
    const Json keeping = call(service, "keeping").value();
    const auto read = call(service, "read");
    const auto written = call(service, "write", {{"token", "t-1"}});
    const auto readBack = call(service, "read");
    ASSERT_EQ(read.ok(), c.runGoesOn);
    ASSERT_EQ(written.ok(), c.runGoesOn);
    if (!c.runGoesOn) {
      // The store's own German text, and no notice: it may well hold the token.
      EXPECT_EQ(written.error(), "Grund " + std::string(errorKindName(*c.fault)));
      EXPECT_EQ(keeping, Json({{"remembered", true}}));
      continue;
    }
    // Nothing was written before this first read, so a working store and the empty memory both
    // answer null.
    EXPECT_EQ(read.value(), nullptr);
    EXPECT_EQ(readBack.value(), "t-1");
    ASSERT_TRUE(call(service, "remove").ok());
    EXPECT_EQ(call(service, "read").value(), nullptr);
    // For the missing store the six calls keeping, read, write, read, remove and read end in a
    // single store call, the probe made by keeping.
    if (!c.fault) {
      EXPECT_EQ(keeping, Json({{"remembered", true}}));
      continue;
    }
    EXPECT_EQ(keeping, Json({{"remembered", false}, {"reason", "Grund unavailable"}}));
    // Once found missing, the store is not asked again this run: the token stays in
    // one place.
    EXPECT_EQ(calls, std::vector<std::string>{"read"});
  }
}

// Whichever call comes first discovers the missing store and still succeeds. The keeping call
// after it uses the recorded reason, so the log holds just that first call.
TEST(CredentialService, FindsTheStoreMissingAtAnyFirstCall) {
  for (const char* first : {"read", "write", "remove"}) {
    SCOPED_TRACE(first);
    std::vector<std::string> calls;
    CredentialService service(std::make_unique<FaultyStore>(ErrorKind::Unavailable, calls));
    // A write without a token would be refused before it got to the store, and the store would not
    // be found missing.
    const Json args = std::string(first) == "write" ? Json{{"token", "t"}} : Json::object();
    ASSERT_TRUE(call(service, first, args).ok());
    EXPECT_EQ(call(service, "keeping").value()["remembered"], false);
    EXPECT_EQ(calls, std::vector<std::string>{first});
  }
}

// ---------------------------------------------------------------------------------------
// The read begun at start.

// A store holding one token (or none) that counts its calls, and whose reads can be held
// back until the test lets them go.
class HeldStore final : public SecretStore {
 public:
  HeldStore(std::optional<std::string> token, std::optional<ErrorKind> fault,
            std::vector<std::string>& calls, std::shared_future<void> released)
      : token_(std::move(token)), fault_(fault), calls_(calls), released_(std::move(released)) {}
  Result<std::optional<std::string>> read() override {
    // Blocks the service's worker thread, so jobs posted later wait as well. Once released, later
    // reads pass straight through; writes and removals do not wait here.
    released_.wait();
    calls_.push_back("read");
    // The fault wins over a token that is present, so a test can have a store that holds one and
    // will not say so.
    if (fault_) return Failure{*fault_, "Grund"};
    return token_;
  }
  Result<Done> write(const std::string& secret) override {
    calls_.push_back("write");
    token_ = secret;
    return Done{};
  }
  Result<Done> remove() override {
    calls_.push_back("remove");
    token_.reset();
    return Done{};
  }

 private:
  std::optional<std::string> token_;
  std::optional<ErrorKind> fault_;
  std::vector<std::string>& calls_;
  std::shared_future<void> released_;
};

// The value is set before the local promise goes away; the shared state lives on in the returned
// future, so each wait on it ends at once.
std::shared_future<void> alreadyReleased() {
  std::promise<void> released;
  released.set_value();
  return released.get_future().share();
}

// The early answer serves one read at most. In the case "later reads ask the store", the first
// read takes it and the second goes to the store, which gives two store reads for three requests.
TEST(CredentialServiceReadAhead, AnswersOnlyTheFirstReadAndNeverAfterAChange) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Json>> calls;  // after the read ahead
    Json lastRead;
    std::vector<std::string> storeCalls;
  };
  const Case cases[] = {
      {"the first read takes it", {{"read", {}}}, "t-0", {"read"}},
      {"later reads ask the store", {{"read", {}}, {"read", {}}}, "t-0", {"read", "read"}},
      {"a write makes it stale",
       {{"write", {{"token", "t-1"}}}, {"read", {}}},
       "t-1",
       {"read", "write", "read"}},
      {"a removal makes it stale",
       {{"remove", {}}, {"read", {}}},
       nullptr,
       {"read", "remove", "read"}},
      // Whether there is a store at all is told by the read begun at start as well.
      {"keeping leaves it to the read", {{"keeping", {}}, {"read", {}}}, "t-0", {"read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    CredentialService service(
        std::make_unique<HeldStore>("t-0", std::nullopt, calls, alreadyReleased()));
    // Posted before the calls below and run by the same single worker, so the early read comes
    // first in each expected log.
    service.readAhead();
    Json last;
    for (const auto& [command, args] : c.calls) {
      // Table entries written as {} are null Json, while the commands are given an object of
      // arguments.
      const auto answer = call(service, command, args.is_null() ? Json::object() : args);
      ASSERT_TRUE(answer.ok()) << answer.error();
      // Only reads count here; the null that answers a write or removal must not replace the token
      // last read.
      if (std::string_view(command) == "read") last = answer.value();
    }
    EXPECT_EQ(last, c.lastRead);
    EXPECT_EQ(calls, c.storeCalls);
  }
}

// Separates a sure "no" from "not known": an empty or missing store gives false, while one that
// refuses or fails gives nothing, although here it does hold a token.
TEST(CredentialServiceReadAhead, TellsWhetherATokenIsStored) {
  struct Case {
    const char* name;
    std::optional<std::string> token;
    std::optional<ErrorKind> fault;
    std::optional<bool> stored;
  };
  const Case cases[] = {
      {"a token", "t", std::nullopt, true},
      {"none", std::nullopt, std::nullopt, false},
      // Nothing can have been kept: nobody is signed in.
      {"no store in this session", "t", ErrorKind::Unavailable, false},
      // The store may well hold one.
      {"a store that refuses", "t", ErrorKind::Refused, std::nullopt},
      {"a store that fails", "t", ErrorKind::Io, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    CredentialService service(
        std::make_unique<HeldStore>(c.token, c.fault, calls, alreadyReleased()));
    service.readAhead();
    // The 60 seconds are only an upper limit; the wait ends as soon as the early read is done.
    EXPECT_EQ(service.tokenStored(60s), c.stored);
  }
}

TEST(CredentialServiceReadAhead, DoesNotWaitPastItsPatienceForASlowStore) {
  std::vector<std::string> calls;
  std::promise<void> release;
  CredentialService service(
      std::make_unique<HeldStore>("t", std::nullopt, calls, release.get_future().share()));
  service.readAhead();
  // The store is still held back, so the 20 ms run out with no answer.
  EXPECT_EQ(service.tokenStored(20ms), std::nullopt);
  // The page's first read still gets the answer once the store gives it.
  auto read = callAsync(service, "read", Json::object());
  // Has to come before the read is settled: the worker sits in the store's read until then, with
  // the page's read queued behind it.
  release.set_value();
  EXPECT_EQ(settle(std::move(read)).value(), "t");
  // The outcome stays available after the page's read has taken the answer itself.
  EXPECT_EQ(service.tokenStored(60s), true);
  EXPECT_EQ(calls, std::vector<std::string>{"read"});
}

// ---------------------------------------------------------------------------------------
// The real Secret Service: gnome-keyring in the private session of
// scripts/with-desktop-session.

struct ToolRun {
  // Stays -1 when the program could not be started or did not end by a normal exit, so it cannot
  // be mistaken for a real exit status.
  int exitStatus = -1;
  std::string output;
};

// Runs a program with an argument vector (no shell) and collects its standard output.
ToolRun runTool(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the child. The copy that dup2 makes on its standard
  // output does not carry the flag and survives.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  // posix_spawnp wants pointers to non-const char; they point into `arguments`, which must stay
  // unchanged until the call returns.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closed here before reading: while this process held a write end, the loop below would never
  // see the end of the output.
  close(pipeEnds[1]);
  ToolRun run;
  char buffer[4096];
  // Drained before waitpid, because a child that fills the pipe would block while this process
  // waited for its exit.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  // `child` means something only if the spawn succeeded, so that is tested first.
  if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
  }
  return run;
}

// Looks the item up from a separate process, so a token kept only in the service's memory would
// not be found.
ToolRun lookUpWithSecretTool() {
  return runTool({"secret-tool", "lookup", "service", "com.orvalen.studio", "account", "token"});
}

// Counts the lines that begin with `start`, a last line without a newline included. For
// "[a\nb\n[c" and "[", the lines begin at 0, 3 and 5 and the count is 2; `at` then becomes 8, past
// the size of 7, and the loop ends.
int countLines(const std::string& text, const std::string& start) {
  int count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, start.size(), start) == 0) ++count;
    at = end + 1;
  }
  return count;
}

class CredentialInSystemKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests write and remove the token: never that of the user's own keyring.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A fatal failure in SetUp keeps the test body from running, so no token is written or removed
    // unless the runtime folder bears the private session's name.
    if (runtime == nullptr ||
        std::string_view(runtime).find("/orvalen-session.") == std::string_view::npos) {
      FAIL() << "run inside scripts/with-desktop-session (a private keyring)";
    }
  }
  CredentialService service{systemTokenStore()};
};

TEST_F(CredentialInSystemKeyring, KeepsOneTokenItemFromWriteToRemove) {
  // Removing what is not there succeeds.
  for (int i = 0; i < 2; ++i) {
    // The first round clears whatever an earlier run left; the second surely finds nothing and
    // must succeed too.
    const auto removed = call(service, "remove");
    ASSERT_TRUE(removed.ok()) << removed.error();
  }
  EXPECT_EQ(call(service, "read").value(), nullptr);
  EXPECT_EQ(lookUpWithSecretTool().exitStatus, 1);

  // Accents and an emoji take two and four bytes in UTF-8, so this shows that non-ASCII text comes
  // back byte for byte.
  const std::string first = "Erstes-Tökèn-🔑";
  ASSERT_TRUE(call(service, "write", {{"token", first}}).ok());
  EXPECT_EQ(call(service, "read").value(), first);
  const ToolRun found = lookUpWithSecretTool();
  EXPECT_EQ(found.exitStatus, 0);
  EXPECT_EQ(found.output, first);

  // Writes in quick succession, as the connection view makes them on every keystroke:
  // the last one wins and replaces the item instead of adding one.
  std::vector<std::future<Result<Json>>> writes;
  // All twenty are started before any is awaited. The single worker runs them in the order they
  // were posted, so token-20 is written last.
  for (int i = 1; i <= 20; ++i) {
    writes.push_back(callAsync(service, "write", {{"token", "token-" + std::to_string(i)}}));
  }
  for (auto& write : writes) EXPECT_TRUE(settle(std::move(write)).ok());
  EXPECT_EQ(call(service, "read").value(), "token-20");
  const ToolRun items = runTool(
      {"secret-tool", "search", "--all", "service", "com.orvalen.studio", "account", "token"});
  // One line starting with "[" stands for one item found; twenty writes that each added an item
  // would give more.
  EXPECT_EQ(countLines(items.output, "["), 1) << items.output;
  EXPECT_EQ(countLines(items.output, "label = Orvalen Studio – Zugangstoken"), 1) << items.output;

  ASSERT_TRUE(call(service, "remove").ok());
  EXPECT_EQ(call(service, "read").value(), nullptr);
  EXPECT_EQ(lookUpWithSecretTool().exitStatus, 1);
}

// ---------------------------------------------------------------------------------------
// No Secret Service at all: registered as a ctest entry of its own
// (cmake/tests/credential.cmake) whose session bus address leads nowhere.

constexpr const char* kNoBus = "unix:path=/nonexistent";

// Sends this process's standard error to a file while it lives.
class CapturedStandardError {
 public:
  // Redirects the descriptor itself, so output that bypasses the C++ streams is caught too.
  // Flushing first sends text already buffered to the old target, and `saved_` keeps that target
  // for the destructor.
  explicit CapturedStandardError(const fs::path& file) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int target = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(target, STDERR_FILENO);
    close(target);
  }
  ~CapturedStandardError() {
    // Flushed while the file is still in place, so buffered text lands there and not in the
    // restored output.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;

 private:
  int saved_ = -1;
};

bool fileContains(const fs::path& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return contents.find(text) != std::string::npos;
}

TEST(CredentialWithoutSecretService, KeepsTheTokenForTheRunInMemoryAndNowhereElse) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The string_view makes this a comparison of text, not of pointers; any other bus address skips
  // the test.
  if (bus == nullptr || std::string_view(bus) != kNoBus) {
    GTEST_SKIP() << "runs as the ctest entry credential_without_secret_service";
  }
  // Every place where the user's files could go lies in a fresh folder, to be searched
  // for the token afterwards.
  std::string pattern = (fs::temp_directory_path() / "orvalen-nobus.XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // Taken only after mkdtemp has replaced the X's in `pattern` with the real folder name.
  const fs::path root = pattern;
  const fs::path home = root / "home";
  for (const char* name : {"config", "data", "cache", "state", "run"}) {
    fs::create_directories(home / name);
  }
  // Set before the service is created, so that whatever looks up these folders from then on finds
  // the fresh ones.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);

  const std::string token = "Geheimes-Token-7f3a9c";
  {
    // Declared before the service and so destroyed after it: output from the service's shutdown is
    // still caught. The block ends both before the files are searched.
    CapturedStandardError captured(root / "stderr.txt");
    CredentialService service(systemTokenStore());
    EXPECT_EQ(call(service, "read").value(), nullptr);
    ASSERT_TRUE(call(service, "write", {{"token", token}}).ok());
    EXPECT_EQ(call(service, "read").value(), token);
    const Json keeping = call(service, "keeping").value();
    EXPECT_EQ(keeping["remembered"], false);
    const std::string reason = keeping["reason"];
    // The reason is meant for the user: it has to name what helps and leave out the technical
    // term.
    EXPECT_NE(reason.find("GNOME Keyring"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("D-Bus"), std::string::npos) << reason;
    ASSERT_TRUE(call(service, "remove").ok());
    EXPECT_EQ(call(service, "read").value(), nullptr);
  }
  // This file lies beside `home`, not in it, so the walk below would not reach it.
  EXPECT_FALSE(fileContains(root / "stderr.txt", token));
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    if (entry.is_regular_file()) {
      EXPECT_FALSE(fileContains(entry.path(), token)) << entry.path();
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace orvalen
