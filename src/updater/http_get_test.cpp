// httpGet through libcurl against a real HTTPS server on 127.0.0.1.
#include "updater/http_get.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testing/updater_fixtures.hpp"
#include "testing/updater_https_server.hpp"

namespace orvalen {
namespace {

using namespace std::chrono_literals;
using testing::HttpsTestServer;
using testing::testCertificates;

// A body that never ends, after the given status and headers.
HttpsTestServer::Handler endless(int status, std::string location = {}) {
  // Status and location are captured by value, since the handler runs long after this function has
  // returned.
  return [status, location](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    if (!location.empty()) response.set_header("Location", location);
    response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
      static const std::string block(64 * 1024, 'x');
      // write fails once the client has closed the connection, which is the only way out of this
      // loop. A client that tried to read the body to its end would be held until its deadline.
      while (sink.write(block.data(), block.size())) {
      }
      return false;
    });
  };
}

// Shares one server among the cases. The /endless paths prove that a body is left unread, and the
// /hop chain that time adds up over redirects.
class HttpGetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto& tls = testCertificates();
    server_ = std::make_unique<HttpsTestServer>(tls.serverCertificate, tls.serverKey);
    server_->serve("/ok", 200, "fertig", "text/plain");
    server_->on("/endless-500", endless(500));
    server_->on("/endless-404", endless(404));
    // This target is a full address, while the next one is relative: "ok" has to be resolved
    // against /endless-303 and lead to /ok.
    server_->on("/endless-302", endless(302, server_->url("/ok")));
    server_->on("/endless-303", endless(303, "ok"));
    server_->on("/loop", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/loop");
    });
    server_->on("/downgraded", [](const httplib::Request& request, httplib::Response& response) {
      response.set_redirect("http://127.0.0.1:" + std::to_string(request.local_port) + "/ok");
    });
    // Five redirects, each after a pause: together longer than one deadline.
    for (int hop = 1; hop <= 5; ++hop) {
      server_->on("/hop" + std::to_string(hop),
                  [hop](const httplib::Request&, httplib::Response& response) {
                    // Five pauses of 400 ms make 2 s, yet each request alone stays below the 1 s
                    // given in the deadline case. A deadline started afresh for each hop would
                    // never fire.
                    std::this_thread::sleep_for(400ms);
                    response.set_redirect(hop == 5 ? "/ok" : "/hop" + std::to_string(hop + 1));
                  });
    }
  }
  static void TearDownTestSuite() { server_.reset(); }

  struct Fetched {
    Result<ResponseHead> head =
        Result<ResponseHead>::failure(ErrorKind::Internal, "nicht gelaufen");
    std::string body;
  };
  // Deadlines far beyond what any case here needs, so that a case cut by one shows.
  static Fetched fetch(const std::string& address,
                       std::chrono::milliseconds whole = std::chrono::seconds(30)) {
    // Each test for a head or a redirect finishes in a moment, so one that waited for an endless
    // body would come back with a deadline's text instead of the expected answer.
    const HttpOptions options{.userAgent = "orvalen-studio-test",
                              .timeout = whole,
                              .connectTimeout = 10s,
                              .firstByteTimeout = 10s,
                              .stallTimeout = 10s,
                              .caFile = testCertificates().caFile.string()};
    Fetched fetched;
    fetched.head = httpGet(address, options, [&](const ResponseHead&, std::string_view piece) {
      // Only pieces of a 2xx answer reach the sink, so anything from an error or redirect body in
      // here is a mistake the cases will notice.
      fetched.body += piece;
      return success();
    });
    return fetched;
  }

  static inline std::unique_ptr<HttpsTestServer> server_;
};

TEST_F(HttpGetTest, AnswersAStatusOtherThan2xxAtItsHeadWithoutReadingItsBody) {
  for (const auto& [path, status] : {std::pair{"/endless-500", 500}, {"/endless-404", 404}}) {
    const Fetched fetched = fetch(server_->url(path));
    ASSERT_TRUE(fetched.head) << path << ": " << fetched.head.error();
    EXPECT_EQ(fetched.head.value().status, status) << path;
    // The head is complete although the transfer was cut off right after it, and the lower-case
    // name finds the header however the server spells it.
    EXPECT_EQ(fetched.head.value().header("content-type"), "text/plain") << path;
    EXPECT_EQ(fetched.body, "") << path;
  }
}

TEST_F(HttpGetTest, FollowsRedirectsWithoutReadingTheirBodies) {
  for (const char* path : {"/endless-302", "/endless-303"}) {
    const Fetched fetched = fetch(server_->url(path));
    ASSERT_TRUE(fetched.head) << path << ": " << fetched.head.error();
    EXPECT_EQ(fetched.head.value().status, 200) << path;
    EXPECT_EQ(fetched.body, "fertig") << path;
  }
}

TEST_F(HttpGetTest, RefusesWhatLeavesHttpsAndEndlessRedirects) {
  // The server's own address with its scheme swapped. Being the first address and not a redirect's
  // target, it is refused with a different text.
  const std::string plain = "http://" + server_->url("/ok").substr(std::string("https://").size());
  const std::pair<std::string, std::string> cases[] = {
      {server_->url("/downgraded"), "Weiterleitung auf eine Adresse ohne https abgelehnt: http://"},
      {plain, "nur https-Adressen werden geladen: " + plain},
      {server_->url("/loop"), "zu viele Weiterleitungen (mehr als 10)"},
  };
  // For /loop, ten redirects are followed; the eleventh answer is one more redirect and ends the
  // request.
  for (const auto& [address, expected] : cases) {
    const Fetched fetched = fetch(address);
    ASSERT_FALSE(fetched.head) << address;
    // Only the start is compared, because the text for the downgraded redirect goes on with an
    // address whose port varies.
    EXPECT_TRUE(fetched.head.error().starts_with(expected))
        << address << ": " << fetched.head.error();
    EXPECT_EQ(fetched.body, "") << address;
  }
}

TEST_F(HttpGetTest, TheWholeDeadlineSpansEveryRedirect) {
  // /hop1 and /hop2 use up about 800 ms, so the limit falls into the pause of /hop3.
  const Fetched fetched = fetch(server_->url("/hop1"), 1s);
  ASSERT_FALSE(fetched.head) << "answered " << fetched.head.value().status;
  EXPECT_EQ(fetched.head.error(), "die Anfrage dauerte länger als 1 s");
}

}  // namespace
}  // namespace orvalen
