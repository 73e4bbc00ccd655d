// httpGet through WinHTTP against real HTTPS servers on 127.0.0.1, which the CTest
// fixture starts (tests/windows/https-server) and names in ORVALEN_TEST_HTTPS.
#include "updater/http_get.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace orvalen {
namespace {

using namespace std::chrono_literals;

// What the fixture left for the tests: the folder with ca.pem and the ports file, and the port of
// each server by its name.
struct Servers {
  std::string folder;  // a Windows path
  std::map<std::string, int> ports;
};

// Reads the fixture's data once, on the first call, and answers the same object from then on. It
// is empty without the environment variable or without exactly five ports. SetUp checks that,
// which is why the helpers below dereference it without asking.
const std::optional<Servers>& servers() {
  static const std::optional<Servers> found = []() -> std::optional<Servers> {
    const char* folder = std::getenv("ORVALEN_TEST_HTTPS");
    if (folder == nullptr) return std::nullopt;
    Servers result{folder, {}};
    std::ifstream in(result.folder + "/ports");
    for (std::string line; std::getline(in, line);) {
      // A line is a name, an equals sign and a port: "main=8443" gives ports["main"] = 8443. Lines
      // without the sign are skipped; a port that does not start as a number makes std::stoi
      // throw.
      if (const std::size_t equals = line.find('='); equals != std::string::npos) {
        result.ports[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
      }
    }
    // A missing ports file also ends here, since it yields no lines and so no ports.
    if (result.ports.size() != 5) return std::nullopt;
    return result;
  }();
  return found;
}

// Another `host` reaches the same server under a name that its certificate may not cover. An
// unknown server name throws from at().
std::string url(const std::string& server, const std::string& path,
                const std::string& host = "127.0.0.1") {
  return "https://" + host + ":" + std::to_string(servers()->ports.at(server)) + path;
}

std::string caFile() {
  return servers()->folder + "/ca.pem";
}

// What the fixture's "big" response carries.
std::string bigBody() {
  // 25000 lines of 13 bytes each, from "Zeile 000001" on, make 325000 bytes. The numbering lets a
  // lost, doubled or swapped piece show in a comparison.
  std::string body;
  char line[32];
  for (int i = 1; i <= 25000; ++i) {
    std::snprintf(line, sizeof(line), "Zeile %06d\n", i);
    body += line;
  }
  return body;
}

// The outcome of one httpGet and what its sink saw. The head starts as a failure because a Result
// needs a value or an error before the request has run.
struct Fetched {
  Result<ResponseHead> head = Result<ResponseHead>::failure(ErrorKind::Internal, "nicht gelaufen");
  std::string body;
  int pieces = 0;
  long statusSeenBySink = 0;
};

// Collects the whole body. This sink always succeeds, so a failure in `head` comes from httpGet
// itself and not from the caller's side.
Fetched fetch(const std::string& address, HttpOptions options) {
  Fetched fetched;
  fetched.head = httpGet(address, options, [&](const ResponseHead& head, std::string_view piece) {
    fetched.statusSeenBySink = head.status;
    fetched.body += piece;
    ++fetched.pieces;
    return success();
  });
  return fetched;
}

// Options under which the fixture's "main" server is accepted. The tests change only the field
// they are about and leave the rest as it is here.
HttpOptions trusting() {
  return HttpOptions{
      .accept = "text/plain", .userAgent = "orvalen-studio-test", .caFile = caFile()};
}

class HttpGetTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test gets to dereference the
  // empty servers().
  void SetUp() override {
    ASSERT_TRUE(servers()) << "ORVALEN_TEST_HTTPS names no started servers: run through ctest";
  }
};

TEST_F(HttpGetTest, StreamsTheBodyOfA200InSeveralPieces) {
  const Fetched fetched = fetch(url("main", "/big"), trusting());
  ASSERT_TRUE(fetched.head) << fetched.head.error();
  EXPECT_EQ(fetched.head.value().status, 200);
  // The header names are asked for in lower case here and in upper case below, while the redirect
  // test uses "X-Orvalen-Test": the lookup must ignore case.
  EXPECT_EQ(fetched.head.value().header("content-type"), "text/plain");
  EXPECT_EQ(fetched.head.value().header("X-ORVALEN-TEST"), "ja");
  EXPECT_EQ(fetched.statusSeenBySink, 200);
  EXPECT_GT(fetched.pieces, 1);
  EXPECT_EQ(fetched.body, bigBody());
}

TEST_F(HttpGetTest, FollowsRedirectsOverHttpsAbsoluteAndRelative) {
  const Fetched fetched = fetch(url("main", "/moved"), trusting());
  ASSERT_TRUE(fetched.head) << fetched.head.error();
  EXPECT_EQ(fetched.head.value().status, 200);
  EXPECT_EQ(fetched.head.value().header("X-Orvalen-Test"), "ja");
  EXPECT_EQ(fetched.body, bigBody());
}

TEST_F(HttpGetTest, RefusesWhatLeavesHttps) {
  const std::pair<std::string, std::string> cases[] = {
      {url("main", "/downgraded"), "Weiterleitung auf eine Adresse ohne https abgelehnt: http://"},
      {"http://127.0.0.1:" + std::to_string(servers()->ports.at("main")) + "/big",
       "nur https-Adressen werden geladen: http://"},
      {url("main", "/loop"), "zu viele Weiterleitungen (mehr als 10)"},
  };
  for (const auto& [address, expected] : cases) {
    const Fetched fetched = fetch(address, trusting());
    ASSERT_FALSE(fetched.head) << address;
    EXPECT_TRUE(fetched.head.error().starts_with(expected))
        << address << ": " << fetched.head.error();
    EXPECT_EQ(fetched.pieces, 0) << address;
  }
}

TEST_F(HttpGetTest, RefusesCertificatesOfUntrustedCasAndForOtherHosts) {
  const std::string untrusted =
      "Zertifikat des Servers stammt von keiner vertrauenswürdigen Stelle";
  struct Case {
    const char* server;
    const char* host;
    bool withCaFile;
    std::string reason;
  };
  // Without a CA file only the system's CAs count, and the test CA is none of them.
  const Case cases[] = {
      {"stranger", "127.0.0.1", true, untrusted},
      {"stranger", "127.0.0.1", false, untrusted},
      {"main", "127.0.0.1", false, untrusted},
      {"main", "localhost", true, "Zertifikat des Servers gilt nicht für localhost"},
  };
  for (const Case& c : cases) {
    HttpOptions options = trusting();
    // Without a CA file httpGet skips both loadCaFile and checkServer, which leaves the verdict to
    // WinHTTP's own handshake.
    if (!c.withCaFile) options.caFile.clear();
    const Fetched fetched = fetch(url(c.server, "/big", c.host), options);
    const std::string label = std::string(c.server) + " as " + c.host +
                              (c.withCaFile ? " with" : " without") + " CA file";
    ASSERT_FALSE(fetched.head) << label;
    EXPECT_EQ(fetched.pieces, 0) << label;
    if (c.withCaFile) {
      // Checked here, not by WinHTTP: the reason is known.
      EXPECT_EQ(fetched.head.error(), c.reason) << label;
    } else {
      // Wine's WinHTTP refuses without saying why (ERROR_WINHTTP_SECURE_CHANNEL_ERROR);
      // Windows names the reason.
      const std::string wine = "sichere Verbindung zu " + std::string(c.host) + " fehlgeschlagen";
      EXPECT_TRUE(fetched.head.error() == c.reason || fetched.head.error() == wine)
          << label << ": " << fetched.head.error();
    }
  }
}

// For httpGet a 404 is an answer and not a failure. Its body is not read, because only a status
// from 200 to 299 reaches the read loop.
TEST_F(HttpGetTest, AnswersA404AsStatusWithoutHandingOnItsBody) {
  const Fetched fetched = fetch(url("main", "/gone"), trusting());
  ASSERT_TRUE(fetched.head) << fetched.head.error();
  EXPECT_EQ(fetched.head.value().status, 404);
  EXPECT_EQ(fetched.pieces, 0);
}

TEST_F(HttpGetTest, RefusesBadRequestHeadersAndUnreadableCaFiles) {
  HttpOptions badHeader = trusting();
  // Joined into the header lines as it stands, this value would end its own line and begin a
  // second header, "Injected: b".
  badHeader.headers = {{"X-Split", "a\r\nInjected: b"}};
  HttpOptions missingCa = trusting();
  missingCa.caFile = servers()->folder + "/missing.pem";
  HttpOptions notPem = trusting();
  // The ports file exists and can be read but holds no certificate, so it must give another
  // message than the missing file.
  notPem.caFile = servers()->folder + "/ports";
  const std::pair<HttpOptions, std::string> cases[] = {
      {badHeader, "ungültiger Anfrage-Header \"X-Split\""},
      {missingCa, "CA-Datei nicht lesbar: " + missingCa.caFile},
      {notPem, "keine Zertifikate in der CA-Datei: " + notPem.caFile},
  };
  for (const auto& [options, expected] : cases) {
    const Fetched fetched = fetch(url("main", "/big"), options);
    ASSERT_FALSE(fetched.head) << expected;
    EXPECT_EQ(fetched.head.error(), expected);
  }
}

TEST_F(HttpGetTest, GivesUpWhenTheWholeRequestTakesLongerThanTheTimeout) {
  // A server that never answers, and a body that flows without end.
  for (const auto& [server, path] : {std::pair{"silent", "/hang"}, {"main", "/zeros"}}) {
    HttpOptions options = trusting();
    options.timeout = 700ms;
    // Stays 0 for the silent server; for the endless body it drives the sink's own limit.
    std::uint64_t received = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto head =
        httpGet(url(server, path), options, [&](const ResponseHead&, std::string_view piece) {
          received += piece.size();
          // Far more than arrives in the deadline, so that a deadline missed shows.
          return received < (1ull << 30) ? success()
                                         : Status::failure(ErrorKind::TooLarge, "mehr als 1 GiB");
        });
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(head) << path;
    // The same text as libcurl's path gives.
    EXPECT_EQ(head.error(), "die Anfrage dauerte länger als 700 ms") << path;
    // The lower bound shows that the request used its whole time, the upper one that the deadline
    // ended it while the server was still holding on.
    EXPECT_GE(took, 700ms) << path;
    EXPECT_LT(took, 10s) << path;
  }
}

TEST_F(HttpGetTest, GivesUpWhenTheHeadOrTheBodyPausesPastItsDeadline) {
  HttpOptions late = trusting();
  late.firstByteTimeout = 500ms;
  HttpOptions stalling = trusting();
  stalling.stallTimeout = 500ms;
  // Each case sets just one of the two pause limits. The first pause falls before the head, so the
  // sink is never called; the second falls inside the body, after some pieces have arrived.
  const struct {
    const char* path;
    HttpOptions options;
    std::string reason;
    bool bodyBegun;
  } cases[] = {
      {"/late", late, "keine Antwort innerhalb von 500 ms", false},
      {"/stalling", stalling, "die Übertragung stockte länger als 500 ms", true},
  };
  // `c.path + 1` drops the slash, so "/late" is asked of the server "late". The text streamed into
  // ASSERT_FALSE is evaluated only if the assertion fails, when value() does exist.
  for (const auto& c : cases) {
    // Each from the server of its name.
    const Fetched fetched = fetch(url(c.path + 1, c.path), c.options);
    ASSERT_FALSE(fetched.head) << c.path << " answered " << fetched.head.value().status;
    EXPECT_EQ(fetched.head.error(), c.reason) << c.path;
    EXPECT_EQ(fetched.pieces > 0, c.bodyBegun) << c.path;
  }
}

TEST_F(HttpGetTest, StopsWhenTheStopFlagIsSet) {
  // The request reads the flag through a pointer, so the flag must outlive both the fetch and the
  // thread that sets it.
  std::atomic<bool> stop = false;
  HttpOptions options = trusting();
  options.stop = &stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    stop = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const Fetched fetched = fetch(url("silent", "/hang"), options);
  const auto took = std::chrono::steady_clock::now() - started;
  // Joined ahead of the assertions: ASSERT_FALSE returns on failure, and destroying a thread that
  // is still joinable would end the whole test program.
  stopper.join();
  ASSERT_FALSE(fetched.head);
  EXPECT_EQ(fetched.head.error(), "abgebrochen");
  // Well before WinHTTP's own 30 s limit for an answer.
  EXPECT_LT(took, 10s);
}

}  // namespace
}  // namespace orvalen
