#include "updater/updater_service.hpp"
#include "testing/command_calls.hpp"
#include "testing/counting_application.hpp"
#include "updater/updater_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <sstream>

#include "testing/peak_memory.hpp"
#include "testing/updater_fixtures.hpp"
#include "testing/updater_https_server.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CountingApplication;
using testing::HttpsTestServer;
using testing::MinisignKeyPair;
using testing::readFile;
using testing::TempFolder;
using testing::testCertificates;
using testing::writeFile;

// The page's side of one event channel: the messages in number order and whether
// the host closed it.
struct PageChannel {
  // The channel's callbacks run on the service's threads while the test reads, so both sides lock
  // this.
  std::mutex mutex;
  std::vector<Json> messages;
  // Empty while the channel is open. Zero means it was closed without a single message.
  std::optional<std::uint64_t> closedAfter;
};

// Everything a test needs for a whole update: the server and keys shared by the suite, a running
// version of 0.1.1 to compare offers with, and an install command that only writes down its
// arguments. Settings are copied into a service when it is made, so a test or derived fixture has
// to change them before calling service().
class UpdaterServiceTest : public ::testing::Test {
 protected:
  // Runs once per suite, so paths and the server's request log carry over from test to test. Tests
  // that count requests therefore compare with the number before they began.
  static void SetUpTestSuite() {
    const auto& tls = testCertificates();
    server_ = std::make_unique<HttpsTestServer>(tls.serverCertificate, tls.serverKey);
    keys_ = std::make_unique<MinisignKeyPair>();
    // Signs correctly, but with a key that the services under test are not configured with.
    otherKeys_ = std::make_unique<MinisignKeyPair>();
    server_->serve("/none", 204, "");
    server_->serve("/missing", 404, "");
    server_->serve("/orvalen.deb", 200, kDebian, "application/vnd.debian.binary-package");
    // Kept as a value because a test compares the check's rawJson with it.
    signedManifest_ = manifest("0.2.0", keys_->sign(kDebian, false, release("0.2.0")));
    server_->serve("/signed", 200, signedManifest_.dump());
    // The true argument selects the other of the two signature forms that the updater accepts.
    publish("/legacy-signed", "0.2.0", keys_->sign(kDebian, true, release("0.2.0")));
    publish("/foreign-signed", "0.2.0", otherKeys_->sign(kDebian, false, release("0.2.0")));
    // Older than the running 0.1.1, so a check offers it only when downgrades are allowed.
    publish("/older-signed", "0.1.0", keys_->sign(kDebian, false, release("0.1.0")));
    // What a hostile server might offer: an old package, signed as what it is, offered
    // as something else; a package for another kind of installation, another program
    // of the same publisher or another processor; one signed before versions were
    // stated, one before the program and architecture were.
    publish("/rolled-back", "99.0.0", keys_->sign(kDebian, false, release("0.0.9")));
    // The suffix makes 0.1.1+1 rank above the running 0.1.1, so the check offers it; only the
    // signed comment shows that the package is the running version.
    publish("/same-as-running", "0.1.1+1", keys_->sign(kDebian, false, release("0.1.1")));
    publish("/other-kind", "0.2.0", keys_->sign(kDebian, false, release("0.2.0", "msi")));
    publish("/other-program", "0.2.0",
            keys_->sign(kDebian, false, release("0.2.0", "deb", "com.orvalen.konverter")));
    publish("/other-architecture", "0.2.0",
            keys_->sign(kDebian, false, release("0.2.0", "deb", "com.orvalen.studio", "aarch64")));
    // Signed with the right key, but the comment states neither version, kind, program nor
    // architecture.
    publish("/unstated", "0.2.0", keys_->sign(kDebian, false, "timestamp:1 file:orvalen.deb"));
    publish("/program-unstated", "0.2.0",
            keys_->sign(kDebian, false, "timestamp:1765000000 version:0.2.0 kind:deb"));
  }
  // The trusted comment with which a release is signed.
  static std::string release(const std::string& version, const std::string& kind = "deb",
                             const std::string& app = "com.orvalen.studio",
                             const std::string& arch = "x86_64") {
    // With the defaults, 0.2.0 gives "timestamp:1765000000 version:0.2.0 kind:deb
    // app:com.orvalen.studio arch:x86_64". Changing a single argument makes a package that is
    // wrong in just that respect.
    return "timestamp:1765000000 version:" + version + " kind:" + kind + " app:" + app +
           " arch:" + arch;
  }
  static void TearDownTestSuite() {
    // These are statics of the base fixture, so the suite of the derived fixture builds its own
    // set after this one has been released.
    server_.reset();
    keys_.reset();
    otherKeys_.reset();
  }
  // The version is written with a leading "v", which the check has to drop. The platform key joins
  // the system and architecture of the fixture's identity; under another key the release would not
  // be meant for this copy.
  static Json manifest(const std::string& version, const std::string& signature) {
    return {
        {"version", "v" + version},
        {"notes", "Schneller und schöner."},
        {"pub_date", "2025-06-01T12:00:00.500+00:00"},
        {"platforms",
         {{"linux-x86_64", {{"url", server_->url("/orvalen.deb")}, {"signature", signature}}}}}};
  }
  static void publish(const std::string& path, const std::string& version,
                      const std::string& signature) {
    // The manifests made here all point to the same package, so a refusal can come only from the
    // version or the signature.
    server_->serve(path, 200, manifest(version, signature).dump());
  }

  UpdaterServiceTest() {
    // The folder has to exist before a test redirects temporary files into it.
    fs::create_directory(temporary_);
    const fs::path script = tools_.path() / "record-install";
    // Writes each argument on a line of its own into a file beside the script. Quoting "$@" keeps
    // an argument with spaces whole, which matters because the package's file name contains
    // "Orvalen Studio".
    writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    // The script is started as a program, so it needs the execute permission.
    fs::permissions(script, fs::perms::owner_all);
    // The command already carries an argument of its own. The package path is appended to it, so a
    // successful install records two lines.
    settings_.installCommand = script.string() + " -i";
  }

  // A service set up with the endpoints and key.
  std::unique_ptr<UpdaterService> service(const std::vector<std::string>& paths,
                                          const std::string& publicKey) {
    auto made = std::make_unique<UpdaterService>(application_, settings_);
    Json endpoints = Json::array();
    for (const std::string& path : paths) endpoints.push_back(server_->url(path));
    const Status setUp = made->setup({{"endpoints", endpoints}, {"pubkey", publicKey}});
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(setUp.ok()) << setUp.error();
    return made;
  }

  // Sends a command through the updater's command table instead of calling the service directly,
  // so the argument checks made there are tested too. It waits for the answer, which may arrive
  // from another thread.
  Result<Json> call(UpdaterService& service, std::string_view command, const Json& args) {
    CallContext caller{"main", [this](const Json& argument) -> std::shared_ptr<EventChannel> {
                         // Any other argument opens no channel, which the service then has to
                         // refuse.
                         if (!argument.is_object() || !argument.contains("__orvalenChannel")) {
                           return nullptr;
                         }
                         // The callbacks hold this channel object themselves. A late message
                         // therefore still lands in the old one after a test has replaced page_.
                         auto page = page_;
                         return std::make_shared<EventChannel>(
                             argument["__orvalenChannel"].get<std::uint64_t>(),
                             [page](std::uint64_t, std::uint64_t index, const Json& message) {
                               // The index must equal the number of messages already stored: 0 for
                               // the first, 1 for the second. A lost, repeated or reordered
                               // message fails here.
                               std::lock_guard lock(page->mutex);
                               EXPECT_EQ(index, page->messages.size());
                               page->messages.push_back(message);
                             },
                             [page](std::uint64_t, std::uint64_t count) {
                               std::lock_guard lock(page->mutex);
                               page->closedAfter = count;
                             });
                       }};
    auto future = testing::startCommand(updaterCommands(service), "updater:" + std::string(command),
                                        args, caller);
    // Only a hang is caught here; no test depends on how long an answer takes.
    if (future.wait_for(60s) != std::future_status::ready) {
      ADD_FAILURE() << "updater:" << command << " was never answered";
      // A failure value lets the calling test carry on to its own assertions instead of blocking
      // on the future.
      return Result<Json>::failure(ErrorKind::TimedOut, "no answer");
    }
    return future.get();
  }
  Result<Json> check(UpdaterService& service, const Json& args = Json::object()) {
    return call(service, "check", args);
  }
  // Names of the events in order, with neighbouring Progress events folded into one, because their
  // number depends on how the transfer is split. Started, Progress, Progress, Finished becomes
  // Started, Progress, Finished.
  std::vector<std::string> events() {
    std::lock_guard lock(page_->mutex);
    std::vector<std::string> names;
    for (const Json& message : page_->messages) {
      const std::string name = message["event"];
      // Only Progress is folded; a second Started or Finished would show up in the list and fail
      // the comparison.
      if (name != "Progress" || names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  }
  // What the install script was given, one entry per argument. An empty list means that it did not
  // run, which is how tests prove that nothing was installed.
  std::vector<std::string> recordedArguments() const {
    const fs::path record = tools_.path() / "record-install.args";
    std::vector<std::string> lines;
    if (!fs::exists(record)) return lines;
    std::istringstream in(readFile(record));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Begins like an ar archive, the container format of Debian packages. Tests also compare the
  // installed file with it byte for byte.
  static constexpr const char* kDebian = "!<arch>\ndebian-binary/  0  0  0  100644  4  `\n2.0\n";
  static inline std::unique_ptr<HttpsTestServer> server_;
  static inline std::unique_ptr<MinisignKeyPair> keys_;
  static inline std::unique_ptr<MinisignKeyPair> otherKeys_;
  static inline Json signedManifest_;

  // Declared before temporary_, whose path is derived from it; members are initialized in this
  // order.
  TempFolder tools_;
  const fs::path temporary_ = tools_.path() / "tmp";
  // The shape that the channel opener in call() recognises. The number is arbitrary, since the
  // callbacks ignore it.
  const Json channel_ = {{"__orvalenChannel", 7}};
  // Tests that go through several cases put a new object here each time, so events of one case
  // cannot be counted for the next.
  std::shared_ptr<PageChannel> page_ = std::make_shared<PageChannel>();
  CountingApplication application_;
  // The version, system, architecture and package kind here are what offers and signatures are
  // measured against. The test CA lets the local server's certificate be accepted, and the install
  // command is filled in by the constructor.
  UpdaterSettings settings_{
      .identity = {"0.1.1", "Orvalen Studio", "linux", "x86_64", "deb", "com.orvalen.studio"},
      .caFile = testCertificates().caFile.string(),
      .installCommand = {},
      .forwardedArguments = {}};
};

TEST_F(UpdaterServiceTest, TakesTheShippedShapeAndRefusesWhatItCannotWorkWith) {
  // Each accepted configuration is checked for its effect: a check asks the endpoint it
  // names (and answers that there is no update); without a key it asks nobody and
  // offers nothing; with a key but no endpoint it says so.
  server_->serve("/shipped", 204, "");
  server_->serve("/plain", 204, "");
  const std::string key = keys_->publicKey();
  const Json shipped = {{"endpoints", {server_->url("/shipped")}},
                        {"pubkey", key},
                        {"windows", {{"installMode", "passive"}}}};
  std::string capitalScheme = server_->url("/plain");
  // Turns the first five characters, "https", into capitals: the scheme has to be accepted
  // whatever its case.
  capitalScheme.replace(0, 5, "HTTPS");
  struct Case {
    const char* name;
    Json config;
    const char* refusal;       // nullptr: accepted
    const char* asked;         // accepted: the path a check asks; nullptr: none
    const char* checkFailure;  // accepted: what the check answers; nullptr: no update
  };
  // A refused row names the text that the error must contain. In the http row the first endpoint
  // is fine and the second is not, so one bad entry has to reject the whole configuration, and the
  // message has to name that entry.
  const Case cases[] = {
      {"shipped", shipped, nullptr, "/shipped", nullptr},
      {"shipped without a key",
       {{"endpoints", {server_->url("/shipped")}}, {"pubkey", ""}},
       nullptr,
       nullptr,
       nullptr},
      {"no entry", nullptr, nullptr, nullptr, nullptr},
      {"no windows section",
       {{"endpoints", {capitalScheme}}, {"pubkey", key}},
       nullptr,
       "/plain",
       nullptr},
      {"a key but no endpoint", {{"pubkey", key}}, nullptr, nullptr, "keine Update-Adresse"},
      {"http endpoint",
       {{"endpoints", {"https://a.example/x", "http://b.example/x"}}},
       "http://b.example/x",
       nullptr,
       nullptr},
      {"endpoint without scheme",
       {{"endpoints", {"u.example/latest.json"}}},
       "https",
       nullptr,
       nullptr},
      {"endpoints not a list",
       {{"endpoints", "https://u.example/x"}},
       "endpoints",
       nullptr,
       nullptr},
      {"pubkey not text", {{"pubkey", 5}}, "pubkey", nullptr, nullptr},
      {"unknown install mode",
       {{"windows", {{"installMode", "silent"}}}},
       "silent",
       nullptr,
       nullptr},
      {"installer args not texts",
       {{"windows", {{"installerArgs", {1}}}}},
       "installerArgs",
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new service for each row, so no configuration is left over from the row before.
    UpdaterService service(application_, settings_);
    const Status setUp = service.setup(c.config);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(setUp.ok()) << setUp.error();
      // The server's log covers the whole suite; its length now marks where this row's requests
      // begin.
      const std::size_t before = server_->requests().size();
      const auto answer = check(service);
      std::vector<std::string> asked;
      for (const auto& request : server_->requests()) asked.push_back(request.target);
      // Drops the requests that were made before this row, leaving only those caused by its check.
      asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(before));
      EXPECT_EQ(asked, c.asked == nullptr ? std::vector<std::string>()
                                          : std::vector<std::string>{c.asked});
      if (c.checkFailure == nullptr) {
        EXPECT_TRUE(answer.ok() && answer.value().is_null())
            << (answer.ok() ? answer.value().dump() : answer.error());
      } else {
        ASSERT_FALSE(answer.ok());
        EXPECT_NE(answer.error().find(c.checkFailure), std::string::npos) << answer.error();
      }
      // Accepted rows end here; what follows is for configurations that must be refused.
      continue;
    }
    ASSERT_FALSE(setUp.ok()) << "accepted";
    EXPECT_EQ(setUp.kind(), ErrorKind::InvalidArgument);
    EXPECT_NE(setUp.error().find(c.refusal), std::string::npos) << setUp.error();
  }
}

TEST_F(UpdaterServiceTest, CheckAnswersTheMetadataOfANewerRelease) {
  // The first endpoint answers 404, so this also shows that a check goes on to the next one.
  const auto updater = service({"/missing", "/signed"}, keys_->publicKey());
  const auto answer = check(*updater);
  ASSERT_TRUE(answer.ok()) << answer.error();
  const Json& metadata = answer.value();
  EXPECT_TRUE(metadata["rid"].is_number_unsigned());
  EXPECT_EQ(metadata["currentVersion"], "0.1.1");
  EXPECT_EQ(metadata["version"], "0.2.0");
  // The manifest says "12:00:00.500+00:00"; the answer drops the trailing zeros of the fraction
  // and writes the zero offset as Z.
  EXPECT_EQ(metadata["date"], "2025-06-01T12:00:00.5Z");
  EXPECT_EQ(metadata["body"], "Schneller und schöner.");
  EXPECT_EQ(metadata["rawJson"], signedManifest_);
  // Each check keeps its own record.
  EXPECT_NE(check(*updater).value()["rid"], metadata["rid"]);
}

// Separates the three outcomes without a release: a 204 is a successful "no update", while an
// endpoint without a usable manifest and an empty endpoint list are failures with their own texts.
TEST_F(UpdaterServiceTest, CheckAnswersNullOrTheFailureText) {
  EXPECT_EQ(check(*service({"/none"}, keys_->publicKey())).value(), Json(nullptr));
  const auto missing = check(*service({"/missing"}, keys_->publicKey()));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("keine gültige Version"), std::string::npos) << missing.error();
  const auto unset = check(*service({}, keys_->publicKey()));
  ASSERT_FALSE(unset.ok());
  EXPECT_NE(unset.error().find("keine Update-Adresse"), std::string::npos) << unset.error();
}

TEST_F(UpdaterServiceTest, RefusesArgumentsItCannotUse) {
  const auto updater = service({"/signed"}, keys_->publicKey());
  struct Case {
    const char* command;
    Json args;
    const char* refusal;
  };
  // No check has run on this service, so handle 999 is unknown. The proxy row needs the command
  // table's checks, because the service itself would treat a non-text proxy as not given. In the
  // first install row the package handle is unknown too, but the update is looked up first and is
  // the one named.
  const Case cases[] = {
      {"check", {{"timeout", -1}}, "`timeout` for command `check`"},
      {"check", {{"timeout", "10s"}}, "`timeout` for command `check`"},
      {"check",
       {{"headers", Json::array({Json::array({"X-Nur-Name"})})}},
       "`headers` for command `check`"},
      {"check", {{"headers", {{"X-Objekt", "kein Paar"}}}}, "`headers` for command `check`"},
      {"check", {{"headers", Json::array({Json::array({"X-Zeile", "a\r\nHost: b"})})}}, "X-Zeile"},
      {"check", {{"proxy", 8080}}, "`proxy` for command `check`"},
      {"check", {{"allowDowngrades", "ja"}}, "`allowDowngrades` for command `check`"},
      {"download_and_install", {{"rid", 1}}, "`onEvent`"},
      {"download_and_install", {{"onEvent", channel_}}, "`rid` for command"},
      {"download_and_install", {{"rid", 999}, {"onEvent", channel_}}, "Unbekanntes Update"},
      {"download", {{"rid", 999}, {"onEvent", channel_}}, "Unbekanntes Update"},
      {"install", {{"updateRid", 999}, {"bytesRid", 1}}, "Unbekanntes Update"},
      {"install", {{"updateRid", 1}}, "`bytesRid` for command `install`"},
  };
  for (const Case& c : cases) {
    const auto answer = call(*updater, c.command, c.args);
    ASSERT_FALSE(answer.ok()) << c.command << " " << c.args;
    EXPECT_NE(answer.error().find(c.refusal), std::string::npos) << answer.error();
    // The header value (it may be a credential) is never repeated.
    EXPECT_EQ(answer.error().find("Host: b"), std::string::npos);
  }
  // A refused call with a channel still closes it.
  std::lock_guard lock(page_->mutex);
  // Zero, because a refusal comes before any event is sent. The rows share one page_, so this
  // shows that a refused call closed it, not that each one did.
  EXPECT_EQ(page_->closedAfter, 0u);
}

// The complete path for each signature form: check, download, verification and start of the
// install command, followed by a look at what the command was given.
TEST_F(UpdaterServiceTest, DownloadsVerifiesAndInstallsBothSignatureForms) {
  for (const char* path : {"/signed", "/legacy-signed"}) {
    page_ = std::make_shared<PageChannel>();
    // Declared before the service and so destroyed after it: the service's threads have ended
    // before the temporary folder is switched back.
    const testing::TemporaryFolderOverride inTest(temporary_);
    const auto updater = service({path}, keys_->publicKey());
    const Json metadata = check(*updater).value();
    const auto answer =
        call(*updater, "download_and_install", {{"rid", metadata["rid"]}, {"onEvent", channel_}});
    ASSERT_TRUE(answer.ok()) << path << ": " << answer.error();
    EXPECT_EQ(answer.value(), Json(nullptr));
    EXPECT_EQ(events(), (std::vector<std::string>{"Started", "Progress", "Finished"}));
    {
      std::lock_guard lock(page_->mutex);
      EXPECT_EQ(page_->messages.front()["data"]["contentLength"], std::string(kDebian).size());
      // The host's count at closing matches the messages received, so none was lost and none came
      // after the close.
      EXPECT_EQ(page_->closedAfter, page_->messages.size());
    }
    const std::vector<std::string> arguments = recordedArguments();
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "-i");
    // The package file still has to be there when the command has answered, with just the bytes
    // that were served.
    EXPECT_EQ(readFile(arguments[1]), kDebian);
    // Put together from the fixture's program name, the offered version and the package kind.
    EXPECT_EQ(fs::path(arguments[1]).filename(), "Orvalen Studio-0.2.0-installer.deb");
    EXPECT_EQ(application_.calls, 0) << "the Linux host survives the installation";
    // Otherwise the second pass could succeed on the record left by the first.
    fs::remove(tools_.path() / "record-install.args");
  }
}

TEST_F(UpdaterServiceTest, InstallsNothingWhenTheSignatureDoesNotHold) {
  struct Case {
    const char* path;
    std::string publicKey;
    std::vector<std::string> events;
    const char* mentions;
  };
  // Both rows expect Finished, because the signature is judged once the whole package has arrived.
  // In the second row the signature is good but the configured key is unreadable; the check
  // passes, since it only asks whether a key is set, and the download reports it.
  const Case cases[] = {
      {"/foreign-signed",
       keys_->publicKey(),
       {"Started", "Progress", "Finished"},
       "anderen Schlüssel"},
      {"/signed",
       testing::toBase64("kein Schlüssel\n"),
       {"Started", "Progress", "Finished"},
       "Update-Schlüssel ist ungültig"},
  };
  for (const Case& c : cases) {
    page_ = std::make_shared<PageChannel>();
    const auto updater = service({c.path}, c.publicKey);
    const auto metadata = check(*updater);
    ASSERT_TRUE(metadata.ok()) << metadata.error();
    const auto answer = call(*updater, "download_and_install",
                             {{"rid", metadata.value()["rid"]}, {"onEvent", channel_}});
    ASSERT_FALSE(answer.ok()) << c.path;
    EXPECT_NE(answer.error().find(c.mentions), std::string::npos) << answer.error();
    EXPECT_EQ(events(), c.events) << c.path;
    // A failed signature has to stop the update before the install command is started.
    EXPECT_TRUE(recordedArguments().empty());
  }
}

TEST_F(UpdaterServiceTest, DownloadAndInstallAlsoWorkAsTwoCommands) {
  const testing::TemporaryFolderOverride inTest(temporary_);
  const auto updater = service({"/signed"}, keys_->publicKey());
  const Json rid = check(*updater).value()["rid"];
  // Answers a handle for the stored package instead of installing it; the next command passes it
  // on as bytesRid.
  const auto bytes = call(*updater, "download", {{"rid", rid}, {"onEvent", channel_}});
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(events(), (std::vector<std::string>{"Started", "Progress", "Finished"}));
  EXPECT_TRUE(recordedArguments().empty()) << "download alone installs nothing";

  const auto installed =
      call(*updater, "install", {{"updateRid", rid}, {"bytesRid", bytes.value()}});
  ASSERT_TRUE(installed.ok()) << installed.error();
  ASSERT_EQ(recordedArguments().size(), 2u);
  EXPECT_EQ(readFile(recordedArguments()[1]), kDebian);

  // The bytes were handed over, not kept.
  const auto again = call(*updater, "install", {{"updateRid", rid}, {"bytesRid", bytes.value()}});
  // The first install took the package out of the service, so its handle is now as unknown as one
  // never given. The update's handle remains valid, which is why the error names the package.
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().find("Unbekanntes heruntergeladenes Paket"), std::string::npos);
}

TEST_F(UpdaterServiceTest, InstallsNoReleaseThatIsNotNewerWhateverThePageAsks) {
  // The same version is never offered at all; an older one is, when the page asks.
  for (const char* path : {"/older-signed"}) {
    const testing::TemporaryFolderOverride inTest(temporary_);
    const auto updater = service({path}, keys_->publicKey());
    // Offered on request, as the check allows...
    const auto metadata = check(*updater, {{"allowDowngrades", true}});
    ASSERT_TRUE(metadata.ok()) << metadata.error();
    // The handle is valid, so the refusals below come from comparing versions and not from an
    // unknown update.
    const Json rid = metadata.value()["rid"];
    // ...but neither path of installing takes it.
    page_ = std::make_shared<PageChannel>();
    const auto direct =
        call(*updater, "download_and_install", {{"rid", rid}, {"onEvent", channel_}});
    ASSERT_FALSE(direct.ok()) << path;
    EXPECT_NE(direct.error().find("nicht neuer als die laufende Version 0.1.1"), std::string::npos)
        << direct.error();
    // The version is compared before the transfer starts, so not even Started is sent.
    EXPECT_TRUE(events().empty()) << "nothing downloaded";
    const auto bytes = call(*updater, "download", {{"rid", rid}, {"onEvent", channel_}});
    ASSERT_FALSE(bytes.ok()) << path;
    // Both commands apply the same rule at the same point, so their texts have to be identical.
    EXPECT_EQ(bytes.error(), direct.error());
    EXPECT_TRUE(recordedArguments().empty()) << path;
  }
}

TEST_F(UpdaterServiceTest, AKeylessBuildAsksNoServerAndOffersNothing) {
  const std::size_t asked = server_->requests().size();
  const auto updater = service({"/signed", "/missing"}, "");
  const auto answer = check(*updater);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), Json(nullptr));
  // The endpoints are real and one has a release, so an unchanged count shows that the missing key
  // alone stopped the check.
  EXPECT_EQ(server_->requests().size(), asked) << "a key-less copy asked the update server";
}

// Each package here is signed with the right key. What is wrong is the signed comment, which
// contradicts the offer or this installation, or leaves something out.
TEST_F(UpdaterServiceTest, InstallsOnlyWhatTheSignatureSaysWasOffered) {
  const struct {
    const char* path;
    const char* refusal;
  } cases[] = {
      {"/rolled-back", "laut seiner Signatur Version 0.0.9, angeboten wurde 99.0.0"},
      {"/same-as-running", "laut seiner Signatur Version 0.1.1, angeboten wurde 0.1.1+1"},
      {"/other-kind", "vom Typ \"msi\", diese Installation vom Typ \"deb\""},
      {"/other-program",
       "für das Programm \"com.orvalen.konverter\", nicht für \"com.orvalen.studio\""},
      {"/other-architecture",
       "für die Architektur \"aarch64\", diese Installation läuft auf \"x86_64\""},
      {"/unstated", "nennt nicht Version, Pakettyp, Programm und Architektur"},
      {"/program-unstated", "nennt nicht Version, Pakettyp, Programm und Architektur"},
  };
  for (const auto& c : cases) {
    page_ = std::make_shared<PageChannel>();
    const testing::TemporaryFolderOverride inTest(temporary_);
    const auto updater = service({c.path}, keys_->publicKey());
    const auto metadata = check(*updater);
    // The check has to succeed: it goes by the manifest, and the contradiction with the signature
    // is found only in the download.
    ASSERT_TRUE(metadata.ok()) << c.path << ": " << metadata.error();
    const auto answer = call(*updater, "download_and_install",
                             {{"rid", metadata.value()["rid"]}, {"onEvent", channel_}});
    ASSERT_FALSE(answer.ok()) << c.path;
    EXPECT_NE(answer.error().find(c.refusal), std::string::npos) << answer.error();
    EXPECT_TRUE(recordedArguments().empty()) << c.path << " was installed";
    // Nothing of the refused package stays behind.
    for (const auto& folder : fs::directory_iterator(temporary_)) {
      // An emptied folder may remain, but no package file may be left in it.
      EXPECT_TRUE(fs::is_empty(folder.path())) << folder.path();
    }
  }
}

// A hostile or broken update server: answers without end, too large, too slowly, or
// not at all. Each request is cut by a limit, and memory stays flat meanwhile.
class UpdaterLimitsTest : public UpdaterServiceTest {
 protected:
  // Hides the base fixture's function of the same name, so that one has to be called here; without
  // it there would be no server and no keys.
  static void SetUpTestSuite() {
    UpdaterServiceTest::SetUpTestSuite();
    // Makes a handler for a body without end. It is sent in chunks with no total length, so the
    // receiver cannot refuse it by its headers and has to count what arrives.
    const auto endless = [](const char* type, int status = 200) {
      return [type, status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_chunked_content_provider(type, [](std::size_t, httplib::DataSink& sink) {
          // At 64 KiB a block, the 1 MiB manifest limit is reached after 16 blocks and the 128 MiB
          // package limit after 2048. A run of opening brackets is never a complete JSON text.
          static const std::string block(64 * 1024, '[');
          // The write fails once the client has hung up; that is what ends this loop and frees the
          // server's thread.
          while (sink.write(block.data(), block.size())) {
          }
          return false;
        });
      };
    };
    server_->on("/endless.json", endless("application/json"));
    server_->on("/endless.deb", endless("application/vnd.debian.binary-package"));
    // A failure whose text never ends.
    server_->on("/endless-error.json", endless("text/html", 500));
    server_->on("/endless-error.deb", endless("text/html", 500));
    // One byte at a time, for ever.
    server_->on("/trickle.json", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/json",
                                            [](std::size_t, httplib::DataSink& sink) {
                                              // A byte every 200 ms keeps each pause below the 1 s
                                              // stall limit, so only the limit on the whole
                                              // request can end this transfer.
                                              while (sink.write(" ", 1))
                                                std::this_thread::sleep_for(200ms);
                                              return false;
                                            });
    });
    // A little, then nothing for far longer than the stall deadline.
    server_->on("/stalling.deb", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/octet-stream",
                                            [](std::size_t, httplib::DataSink& sink) {
                                              sink.write("!<arch>\n", 8);
                                              // Four times the fixture's stall limit of 1 s, so
                                              // the client has to give up first.
                                              std::this_thread::sleep_for(4s);
                                              return false;
                                            });
    });
    // Headers only after a long silence.
    server_->on("/silent.json", [](const httplib::Request&, httplib::Response& response) {
      // Nothing is sent for 5 s, not even a status line, against a limit of 1 s for the first
      // byte.
      std::this_thread::sleep_for(5s);
      response.set_content("{}", "application/json");
    });
    // A package announced as 4 GiB.
    server_->on("/huge.deb", [](const httplib::Request&, httplib::Response& response) {
      // The length is stated up front, 4 GiB against a package limit of 128 MiB, so here the size
      // is known before the body is read.
      response.set_content_provider(4ull << 30, "application/octet-stream",
                                    [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                      static const std::string block(64 * 1024, 'x');
                                      return sink.write(block.data(), block.size());
                                    });
    });
    // A proper signature for the normal package, so these manifests look like good offers and the
    // failure comes from the transfer.
    const std::string signature = keys_->sign(kDebian, false, release("0.2.0"));
    for (const char* package :
         {"/endless.deb", "/endless-error.deb", "/stalling.deb", "/huge.deb"}) {
      // The manifest for a package sits at the package's path plus ".json". It names the address
      // and signature at the top level, without a platforms section.
      server_->serve(
          std::string(package) + ".json", 200,
          Json{{"version", "0.2.0"}, {"url", server_->url(package)}, {"signature", signature}}
              .dump());
    }
  }

  UpdaterLimitsTest() {
    // Short enough for a test, yet apart from each other so that each case meets the limit it is
    // meant for. The 60 s for a whole package stay far above the 1 s stall limit, so a stalled
    // download is reported as stalled.
    settings_.limits = {.manifestBytes = 1024 * 1024,
                        .packageBytes = 128 * 1024 * 1024,
                        .connect = 2s,
                        .firstByte = 1s,
                        .manifestWhole = 3s,
                        .stall = 1s,
                        .packageWhole = 60s};
  }

  struct Refusal {
    std::string text;
    std::uint64_t growth = 0;  // how far this process's resident memory rose meanwhile
    std::string log;           // what the host wrote to its log meanwhile
  };
  // The failure of the whole update from `manifest`, with the page's `args` for the
  // check and the download.
  Refusal refusedUpdate(const std::string& manifest, const Json& args = Json::object()) {
    const std::uint64_t before = testing::statusBytes("VmRSS");
    // The peak covers the whole life of the process, so without a reset an earlier test's peak
    // would be counted for this one.
    EXPECT_TRUE(testing::resetPeakMemory());
    const testing::TemporaryFolderOverride inTest(temporary_);
    const auto updater = service({manifest}, keys_->publicKey());
    std::ostringstream log;
    // The service logs failures to std::cerr, which is diverted into a buffer here. No fatal
    // assertion may stand between this line and the restoring one, or std::cerr would go on
    // pointing to a destroyed buffer.
    std::streambuf* const logged = std::cerr.rdbuf(log.rdbuf());
    auto answer = check(*updater, args);
    // If the check itself fails, that is the refusal. Otherwise the release was offered and the
    // failure has to come from the download.
    if (answer.ok()) {
      // The same arguments go to both commands, so a timeout in them applies to the download as
      // well.
      Json download = args;
      download.update({{"rid", answer.value()["rid"]}, {"onEvent", channel_}});
      answer = call(*updater, "download_and_install", download);
    }
    // The failure was logged before it was answered, so the buffer is complete by now.
    std::cerr.rdbuf(logged);
    EXPECT_FALSE(answer.ok()) << manifest << " was taken";
    EXPECT_TRUE(recordedArguments().empty()) << manifest << " was installed";
    return {answer.ok() ? "" : answer.error(), testing::peakGrowth(before), log.str()};
  }
};

// Under AddressSanitizer freed memory waits in its quarantine (256 MiB) and the shadow
// grows with every allocation, so the resident peak is the sanitizer's, not the
// updater's: there the refusals are checked and the peak is left to the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakIsOurs = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakIsOurs = false;
#else
// The feature test needs an #if of its own: a preprocessor without __has_feature could not parse
// the call, even behind a defined() in the same condition.
constexpr bool kPeakIsOurs = true;
#endif
#else
constexpr bool kPeakIsOurs = true;
#endif

TEST_F(UpdaterLimitsTest, RefusesEndlessAndOversizedAnswersWithFlatMemory) {
  const struct {
    const char* manifest;
    const char* refusal;
  } cases[] = {
      {"/endless.json", "Die Update-Beschreibung ist größer als 1024 KiB und wurde verworfen."},
      {"/endless.deb.json", "Das Update ist größer als 128 MiB und wurde verworfen."},
      {"/huge.deb.json", "Das Update ist größer als 128 MiB und wurde verworfen."},
      // A failure is answered by its status, whatever follows it.
      {"/endless-error.json", "Auf dem Update-Server wurde keine gültige Version gefunden."},
      {"/endless-error.deb.json", "Der Download des Updates ist fehlgeschlagen (HTTP 500)."},
  };
  for (const auto& c : cases) {
    // A package collected in memory up to its limit would raise the peak by about 128 MiB, well
    // over the 48 MiB allowed below. The check before the download is measured too.
    const auto [refusal, growth, log] = refusedUpdate(c.manifest);
    EXPECT_EQ(refusal, c.refusal) << c.manifest;
    // The package limit itself would fit in this; held in memory it would show.
    if (kPeakIsOurs) {
      EXPECT_LT(growth, 48u * 1024 * 1024) << c.manifest << ": the peak rose by " << growth;
    }
  }
}

TEST_F(UpdaterLimitsTest, CutsSlowServersByTheirDeadlinesAndLogsWhy) {
  // Three rows share this text. The built-in 3 s hold without a timeout, with 0, and with 600000
  // ms; only 1500 ms is shorter and replaces them.
  const std::string trickleCut =
      "Der Update-Server ist nicht erreichbar: die Anfrage dauerte länger als 3 s";
  const struct {
    const char* manifest;
    Json args;
    std::string refusal;
    // Tells which step failed: the manifest rows end in the check, while the stalling package
    // passes the check and fails in the download.
    const char* logged;
  } cases[] = {
      {"/trickle.json", Json::object(), trickleCut, "Update-Prüfung fehlgeschlagen"},
      // The page's timeout shortens the deadline, but can neither lift nor lengthen it.
      {"/trickle.json",
       {{"timeout", 1500}},
       "Der Update-Server ist nicht erreichbar: die Anfrage dauerte länger als 1500 ms",
       "Update-Prüfung fehlgeschlagen"},
      {"/trickle.json", {{"timeout", 0}}, trickleCut, "Update-Prüfung fehlgeschlagen"},
      {"/trickle.json", {{"timeout", 600000}}, trickleCut, "Update-Prüfung fehlgeschlagen"},
      {"/silent.json", Json::object(),
       "Der Update-Server ist nicht erreichbar: keine Antwort innerhalb von 1 s",
       "Update-Prüfung fehlgeschlagen"},
      {"/stalling.deb.json", Json::object(),
       "Der Download des Updates ist fehlgeschlagen: die Übertragung stockte länger als 1 s",
       "Update fehlgeschlagen"},
  };
  for (const auto& c : cases) {
    const Refusal refused = refusedUpdate(c.manifest, c.args);
    // Compared as a whole, since the text names the limit that was hit and its length; another
    // limit acting first would give a different one.
    EXPECT_EQ(refused.text, c.refusal) << c.manifest << " " << c.args;
    // The host's log says why in full, in German.
    EXPECT_NE(refused.log.find("Orvalen Studio: " + std::string(c.logged) + ": " + c.refusal),
              std::string::npos)
        << c.manifest << " " << c.args << " logged: " << refused.log;
  }
}

}  // namespace
}  // namespace orvalen
