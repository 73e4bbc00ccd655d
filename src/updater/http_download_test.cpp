/*
 * Tests parseContentLength against a table of texts, and downloadToFile against a local HTTPS
 * server. One server is started for the whole suite and shared by the fixture's cases, each of
 * which names a path whose handler plays one kind of answer: a plain body, a chunked one, an empty
 * one, an error or a redirect. The download helper fetches that path into a temporary file and
 * hands back the file's bytes, or the failure, together with the progress events in the order they
 * came. The cases then compare both, with outline folding the pieces, whose number depends on the
 * transport.
 */
#include "updater/http_download.hpp"

#include <gtest/gtest.h>

#include "testing/updater_fixtures.hpp"
#include "testing/updater_https_server.hpp"
#include "updater/signature_crypto.hpp"

namespace orvalen {
namespace {

using Json = nlohmann::json;
using testing::HttpsTestServer;
using testing::testCertificates;

TEST(ContentLength, ReadsDecimalNumbersWithAnOptionalPlus) {
  // 18446744073709551615 is 2^64 - 1, the largest std::uint64_t, and must still be read; one more
  // has to give no total instead of wrapping round to 0. The rows after it hold that the whole
  // text must be a number: "5 " fails for its trailing blank, and "12,5" does not count as 12.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"0", 0},
      {"1234", 1234},
      {"+1234", 1234},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-5", std::nullopt},
      {"++5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"12,5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parseContentLength(text), expected) << '"' << text << '"';
  }
}

class HttpDownloadTest : public ::testing::Test {
 protected:
  // Runs once before the first case. The server lives in a static member, so the handlers reach it
  // without capturing anything.
  static void SetUpTestSuite() {
    const auto& tls = testCertificates();
    server_ = std::make_unique<HttpsTestServer>(tls.serverCertificate, tls.serverKey);
    // Big enough to arrive in several pieces.
    package_ = std::string(300 * 1024, '\0');
    // 31 shares no factor with 256, so the pattern runs through all 256 byte values before it
    // repeats: NUL, line ends and bytes above 127 all have to survive the trip to the file.
    for (std::size_t i = 0; i < package_.size(); ++i) package_[i] = static_cast<char>(i * 31);
    server_->serve("/package", 200, package_, "application/octet-stream");
    server_->serve("/empty", 200, "", "application/octet-stream");
    server_->serve("/broken", 500, "Serverfehler", "text/plain");
    server_->on("/chunked", [](const httplib::Request&, httplib::Response& response) {
      // A chunked answer carries no Content-Length, which is what makes "Started" report null. The
      // two writes are 12 bytes each, 24 in all.
      response.set_chunked_content_provider("application/octet-stream",
                                            [](std::size_t, httplib::DataSink& sink) {
                                              sink.write("erster Teil;", 12);
                                              sink.write("zweiter Teil", 12);
                                              sink.done();
                                              return true;
                                            });
    });
    server_->on("/moved", [](const httplib::Request&, httplib::Response& response) {
      // The address is asked for when a request comes in, by which time the server is up.
      response.set_redirect(server_->url("/package"));
    });
    server_->on("/downgraded", [](const httplib::Request& request, httplib::Response& response) {
      // Same host, port and path as the package, so the missing "s" in the scheme is the only
      // reason to refuse it.
      response.set_redirect("http://127.0.0.1:" + std::to_string(request.local_port) + "/package");
    });
  }
  static void TearDownTestSuite() { server_.reset(); }

  struct Download {
    // Begins as a failure, so that a result nobody filled in cannot pass for an empty body.
    Result<std::string> bytes = Result<std::string>::failure(ErrorKind::Internal, "not run");
    std::vector<Json> events;
  };
  // Runs one download into a folder of its own and reads the file back while that folder still
  // exists. Events are collected on failure too, so a case can check that none were sent.
  static Download download(const std::string& path, std::vector<HttpHeader> headers = {}) {
    Download result;
    // Certificates are verified here as well, so the test server's has to be vouched for by this
    // CA file.
    const HttpOptions options{.headers = std::move(headers),
                              .accept = "application/octet-stream",
                              .userAgent = "orvalen-studio-updater/0.1.1",
                              .caFile = testCertificates().caFile.string()};
    const testing::TempFolder folder;
    const auto file = folder.path() / "paket";
    const auto received = downloadToFile(
        server_->url(path), options, [&](const Json& event) { result.events.push_back(event); },
        file, kLimit);
    if (!received) {
      result.bytes = received.failed();
      return result;
    }
    result.bytes = testing::readFile(file);
    // What the signature is checked against is what arrived.
    EXPECT_EQ(received.value().size, result.bytes.value().size());
    EXPECT_EQ(received.value().blake2b, signature_crypto::blake2b512(result.bytes.value()));
    return result;
  }
  // The events with the "Progress" run folded into its count and total length.
  static std::vector<std::string> outline(const std::vector<Json>& events, std::size_t* total) {
    std::vector<std::string> shape;
    *total = 0;
    for (const Json& event : events) {
      // The length is added before the event is skipped, so folded events count as well. Started,
      // Progress 100, Progress 50, Finished becomes three entries with a total of 150. Only
      // neighbours are folded: a "Progress" after "Finished" would stay visible as a fourth entry.
      if (event["event"] == "Progress") {
        *total += event["data"]["chunkLength"].get<std::size_t>();
        if (!shape.empty() && shape.back() == "Progress") continue;
      }
      shape.push_back(event["event"].get<std::string>());
    }
    return shape;
  }

  // 1 MiB, well above the package's 307200 bytes, so the size limit ends none of these downloads.
  static constexpr std::uint64_t kLimit = 1024 * 1024;
  static inline std::unique_ptr<HttpsTestServer> server_;
  static inline std::string package_;
};

TEST_F(HttpDownloadTest, ReportsStartedProgressAndFinishedAroundTheBody) {
  // The redirected path must give the same events as the direct one: the redirect's own answer
  // leaves no trace, and the announced length is that of the target.
  for (const char* path : {"/package", "/moved"}) {
    const Download result = download(path);
    ASSERT_TRUE(result.bytes.ok()) << path << ": " << result.bytes.error();
    EXPECT_EQ(result.bytes.value(), package_) << path;
    std::size_t total = 0;
    EXPECT_EQ(outline(result.events, &total),
              (std::vector<std::string>{"Started", "Progress", "Finished"}))
        << path;
    EXPECT_EQ(total, package_.size());
    EXPECT_EQ(result.events.front(),
              (Json{{"event", "Started"}, {"data", {{"contentLength", package_.size()}}}}));
    EXPECT_EQ(result.events.back(), (Json{{"event", "Finished"}}));
    // The outline has already shown one "Started" and one "Finished", so more than three events
    // means at least two pieces.
    EXPECT_GT(result.events.size(), 3u) << "the body arrived in one piece";
  }
}

TEST_F(HttpDownloadTest, StartedCarriesNullWithoutContentLength) {
  const Download result = download("/chunked");
  ASSERT_TRUE(result.bytes.ok()) << result.bytes.error();
  EXPECT_EQ(result.bytes.value(), "erster Teil;zweiter Teil");
  EXPECT_EQ(result.events.front(),
            (Json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  std::size_t total = 0;
  EXPECT_EQ(outline(result.events, &total),
            (std::vector<std::string>{"Started", "Progress", "Finished"}));
  EXPECT_EQ(total, 24u);
}

TEST_F(HttpDownloadTest, AnEmptyBodySendsOnlyFinished) {
  const Download result = download("/empty");
  ASSERT_TRUE(result.bytes.ok()) << result.bytes.error();
  EXPECT_EQ(result.bytes.value(), "");
  EXPECT_EQ(result.events, (std::vector<Json>{{{"event", "Finished"}}}));
}

TEST_F(HttpDownloadTest, FailsOnAnErrorStatusNamingItAndSendsNothing) {
  const Download result = download("/broken");
  ASSERT_FALSE(result.bytes.ok());
  EXPECT_NE(result.bytes.error().find("HTTP 500"), std::string::npos) << result.bytes.error();
  EXPECT_TRUE(result.events.empty());
  // No handler is registered for this path, so the server itself answers 404.
  const Download missing = download("/nirgends");
  EXPECT_NE(missing.bytes.error().find("HTTP 404"), std::string::npos) << missing.bytes.error();
}

TEST_F(HttpDownloadTest, DoesNotFollowARedirectAwayFromHttps) {
  const Download result = download("/downgraded");
  ASSERT_FALSE(result.bytes.ok());
  EXPECT_EQ(result.bytes.kind(), ErrorKind::Refused);
  // substr(5) drops "https" from the server's address; with the "http" before it, the text ends in
  // exactly the address that the redirect named.
  EXPECT_EQ(result.bytes.error(),
            "Der Download des Updates ist fehlgeschlagen: Weiterleitung auf eine Adresse ohne "
            "https abgelehnt: http" +
                server_->url("/package").substr(5));
  EXPECT_TRUE(result.events.empty());
}

TEST_F(HttpDownloadTest, SendsAcceptUnlessTheCallerDoesAndTheUserAgent) {
  // The server is shared, so its log also holds the requests of other cases; the query marker
  // picks out the one meant here. Without a match the case is marked as failed and goes on with
  // empty headers.
  const auto sentFor = [](const std::string& marker) {
    for (const auto& request : server_->requests()) {
      if (request.target == "/package?" + marker) return request.headers;
    }
    ADD_FAILURE() << "no request " << marker;
    return httplib::Headers();
  };
  const auto value = [](const httplib::Headers& headers, const char* name) {
    // Collects every value under the name, so a header sent twice shows up as two entries instead
    // of hiding behind the first.
    const auto [first, last] = headers.equal_range(name);
    std::vector<std::string> values;
    for (auto it = first; it != last; ++it) values.push_back(it->second);
    return values;
  };
  ASSERT_TRUE(download("/package?plain").bytes.ok());
  // The lower-case "accept" has to count as the caller's own Accept header, otherwise the default
  // would be sent beside it.
  ASSERT_TRUE(
      download("/package?own", {{"accept", "application/x-debian-package"}, {"X-Kanal", "beta"}})
          .bytes.ok());
  const httplib::Headers plain = sentFor("plain");
  EXPECT_EQ(value(plain, "Accept"), std::vector<std::string>{"application/octet-stream"});
  EXPECT_EQ(value(plain, "User-Agent"), std::vector<std::string>{"orvalen-studio-updater/0.1.1"});
  const httplib::Headers own = sentFor("own");
  EXPECT_EQ(value(own, "Accept"), std::vector<std::string>{"application/x-debian-package"});
  EXPECT_EQ(value(own, "X-Kanal"), std::vector<std::string>{"beta"});
}

}  // namespace
}  // namespace orvalen
