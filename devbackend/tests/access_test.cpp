// Who may call what: requests addressed to sorterra-dev's own address only, the token
// on every route but /health, and the page's origin.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sys/find_on_path.hpp"
#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

// Each test gets a fresh data folder and a backend of its own. data_ must stay declared before
// backend_: its path is needed to start the backend, and members are destroyed in reverse order,
// so the backend goes before the folder it works in.
class Access : public ::testing::Test {
 protected:
  TempDir data_;
  RunningBackend backend_{data_.path()};
};

struct Route {
  const char* method;
  const char* path;
  const char* body;
};

// Routes that must answer 401 without a valid token. The last path does not exist and is listed on
// purpose: it must be refused like the others, so that a caller without a token cannot tell from a
// 404 which paths there are.
const Route kGuardedRoutes[] = {
    {"GET", "/curate", ""},
    {"GET", "/diagnostics", ""},
    {"GET", "/export?format=md", ""},
    {"POST", "/commit", R"({"units":[]})"},
    {"POST", "/search", R"({"q":"x"})"},
    {"POST", "/ask/stream", R"({"question":"x"})"},
    {"POST", "/preview/stream", ""},
    {"PATCH", "/curate/x", R"({"text":"x"})"},
    {"DELETE", "/curate/x", ""},
    {"GET", "/does-not-exist", ""},
};

// Any method other than GET, POST and PATCH is sent as DELETE, so a new method in the table needs
// its own line here. GET and DELETE leave the route's body unused.
httplib::Result send(httplib::Client& client, const Route& route, const httplib::Headers& headers) {
  const std::string method = route.method;
  if (method == "GET") return client.Get(route.path, headers);
  if (method == "POST") return client.Post(route.path, headers, route.body, "application/json");
  if (method == "PATCH") return client.Patch(route.path, headers, route.body, "application/json");
  return client.Delete(route.path, headers);
}

TEST_F(Access, HealthNeedsNoToken) {
  const auto response = backend_.bareClient()->Get("/health");
  ASSERT_TRUE(response);
  ASSERT_EQ(response->status, 200);
  const json health = json::parse(response->body);
  EXPECT_EQ(health["app"], "sorterra-dev");
  EXPECT_TRUE(health["version"].is_string());
  EXPECT_EQ(health["sink_kind"], "sqlite");
  // The health answer needs no token, so it gives only the number of tokens.
  EXPECT_EQ(health["tokens_configured"], 2);
}

TEST_F(Access, EveryOtherRouteWantsAValidToken) {
  // No header, an empty one and a wrong value, then a value cut short and one with a character too
  // many, which a comparison by prefix could let through. The last entry carries the right token
  // in a header that does not count.
  const httplib::Headers refused[] = {
      {},
      {{"X-Sorterra-Token", ""}},
      {{"X-Sorterra-Token", "wrong"}},
      {{"X-Sorterra-Token", "test-token-"}},
      {{"X-Sorterra-Token", "test-token-1x"}},
      {{"Authorization", std::string("Bearer ") + kTestToken}},
  };
  auto client = backend_.bareClient();
  for (const Route& route : kGuardedRoutes) {
    for (const auto& headers : refused) {
      // Ten routes with six header sets each make 60 requests, and the messages name the route
      // that failed.
      const auto response = send(*client, route, headers);
      ASSERT_TRUE(response) << route.method << " " << route.path;
      EXPECT_EQ(response->status, 401) << route.method << " " << route.path;
      EXPECT_NE(response->body.find("Zugriff verweigert"), std::string::npos) << response->body;
      EXPECT_EQ(response->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    }
  }
}

TEST_F(Access, EachConfiguredTokenIsAccepted) {
  auto client = backend_.bareClient();
  for (const char* token : {kTestToken, kSecondToken}) {
    EXPECT_EQ(client->Get("/curate", {{"X-Sorterra-Token", token}})->status, 200) << token;
  }
}

TEST_F(Access, UnknownPathWithTokenIsA404WithText) {
  // The counterpart to the 401 for this same path in kGuardedRoutes: with a valid token the caller
  // may learn that it does not exist.
  const auto response = backend_.client()->Get("/does-not-exist");
  EXPECT_EQ(response->status, 404);
  EXPECT_EQ(response->body, "Diesen Pfad gibt es bei sorterra-dev nicht.");

}

TEST_F(Access, DiagnosticsReportTheToolsAndLogins) {
  const auto response = backend_.client()->Get("/diagnostics");
  ASSERT_EQ(response->status, 200);
  const json diagnostics = json::parse(response->body);
  EXPECT_EQ(diagnostics["backend"], true);
  // Whether Ollama answers depends on the machine, so only the type is checked. For tesseract the
  // test makes its own search on the PATH and expects the same result, so it passes with and
  // without the program.
  EXPECT_TRUE(diagnostics["ollama_ok"].is_boolean());
  EXPECT_EQ(diagnostics["tesseract_ok"], findOnPath("tesseract").has_value());
  EXPECT_TRUE(diagnostics["models"].is_object());
  EXPECT_EQ(diagnostics["sink_kind"], "sqlite");
  EXPECT_TRUE(diagnostics["ocr_backend"].is_string());
  EXPECT_EQ(diagnostics["dragdrop_logins"], 2);
}

TEST_F(Access, ThePagesOriginMayReadAnswersOthersMayNot) {
  // An empty `allowed` means that the header is missing, because get_header_value returns an empty
  // string then. The origin that merely begins with the page's own catches a comparison by prefix,
  // and null is what browsers send for an origin they keep opaque, such as a sandboxed frame.
  const struct {
    const char* origin;
    const char* allowed;
  } cases[] = {
      {"orvalen://localhost", "orvalen://localhost"},
      {"http://localhost:3400", "http://localhost:3400"},
      {"http://evil.example", ""},
      {"orvalen://localhost.evil.example", ""},
      {"null", ""},
  };
  auto client = backend_.bareClient();
  for (const auto& c : cases) {
    // The status is not compared here: what keeps a foreign page from reading an answer is the
    // missing header, on which the browser acts.
    const auto ok =
        client->Get("/curate", {{"X-Sorterra-Token", kTestToken}, {"Origin", c.origin}});
    EXPECT_EQ(ok->get_header_value("Access-Control-Allow-Origin"), c.allowed) << c.origin;
    // The page must be able to read a refusal's text, too.
    const auto refused = client->Get("/curate", {{"Origin", c.origin}});
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), c.allowed) << c.origin;
  }
}

TEST_F(Access, PreflightForTheTokenHeaderNeedsNoToken) {
  auto client = backend_.bareClient();
  for (const char* method : {"GET", "POST", "PATCH", "DELETE"}) {
    // A browser sends the preflight without the token and only names the header it wants to use,
    // so asking for a token here would block every real request of the page. The path has an
    // encoded slash and space, as the id of a unit may.
    const auto response =
        client->Options("/curate/notizen%2Fkapitel%201",
                        {{"Origin", kPageOrigin},
                         {"Access-Control-Request-Method", method},
                         {"Access-Control-Request-Headers", "content-type,x-sorterra-token"}});
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 204);
    EXPECT_EQ(response->get_header_value("Access-Control-Allow-Origin"), kPageOrigin);
    // The header lists several methods, so the test looks for the one asked for inside it.
    EXPECT_NE(response->get_header_value("Access-Control-Allow-Methods").find(method),
              std::string::npos);
    const std::string headers = response->get_header_value("Access-Control-Allow-Headers");
    EXPECT_NE(headers.find("X-Sorterra-Token"), std::string::npos);
    EXPECT_NE(headers.find("Content-Type"), std::string::npos);
  }
  // A foreign origin is told neither that it is allowed nor which headers it could send, so the
  // browser does not send the real request.
  const auto foreign = client->Options(
      "/curate", {{"Origin", "http://evil.example"}, {"Access-Control-Request-Method", "GET"}});
  EXPECT_EQ(foreign->get_header_value("Access-Control-Allow-Origin"), "");
  EXPECT_EQ(foreign->get_header_value("Access-Control-Allow-Headers"), "");
}

TEST(HostHeader, OnlyItsOwnLoopbackAddressIsAnsweredBeforeAnyToken) {
  const TempDir data;
  const RunningBackend backend(
      data.path(), [](BackendSettings& settings) { settings.allowed_hosts = {"127.0.0.1:18800"}; });
  const std::string port = std::to_string(backend.port());
  // One above the backend's port, except for 65535, where 65536 would be no port.
  const std::string other_port = std::to_string(backend.port() == 65535 ? 1 : backend.port() + 1);
  // The name is compared without regard to case, the port exactly. A Host without a port means
  // port 80 in HTTP, so the bare names are refused, as is the spelling with a trailing dot.
  const struct {
    std::string host;
    bool answered;
  } cases[] = {
      {"127.0.0.1:" + port, true},
      {"localhost:" + port, true},
      {"LOCALHOST:" + port, true},
      {"[::1]:" + port, true},
      {"127.0.0.1:18800", true},  // a forward named in the settings
      {"attacker.example:" + port, false},
      {"127.0.0.1.nip.example:" + port, false},
      {"localhost.:" + port, false},
      {"127.0.0.1:" + other_port, false},
      {"127.0.0.1", false},
      {"localhost", false},
      {"", false},
  };
  auto client = backend.bareClient();
  const json unit = {{"id", "rebound"}, {"kind", "fakt"}, {"text", "Eingeschleust."}};
  for (const auto& c : cases) {
    // A Host header given here takes the place of the one the client would add by itself.
    const httplib::Headers with_token = {{"Host", c.host}, {"X-Sorterra-Token", kTestToken}};
    const httplib::Headers without_token = {{"Host", c.host}};
    const auto health = client->Get("/health", without_token);
    const auto listed = client->Get("/curate", with_token);
    const auto committed =
        client->Post("/commit", with_token, json{{"units", {unit}}}.dump(), "application/json");
    const auto anonymous = client->Get("/curate", without_token);
    const auto preflight = client->Options(
        "/curate",
        {{"Host", c.host}, {"Origin", kPageOrigin}, {"Access-Control-Request-Method", "GET"}});
    ASSERT_TRUE(health && listed && committed && anonymous && preflight) << c.host;
    if (c.answered) {
      EXPECT_EQ(health->status, 200) << c.host;
      EXPECT_EQ(listed->status, 200) << c.host;
      EXPECT_EQ(committed->status, 200) << c.host;
      // An accepted host alone is not enough: the token is still asked for.
      EXPECT_EQ(anonymous->status, 401) << c.host;
      EXPECT_EQ(preflight->status, 204) << c.host;
      continue;
    }
    for (const auto* refused : {&health, &listed, &committed, &anonymous, &preflight}) {
      // The request without a token gets 421 here and 401 under an accepted host, which shows that
      // the host is judged first. The preflight is refused in the same way.
      EXPECT_EQ((*refused)->status, 421) << c.host;
      // The refusal names the address that would work, with the actual port.
      EXPECT_NE((*refused)->body.find("127.0.0.1:" + port), std::string::npos) << (*refused)->body;
      EXPECT_EQ((*refused)->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    }
  }
  // Only the answered requests reached the knowledge base.
  const json stored = json::parse(backend.client()->Get("/export?format=json")->body);
  // The five answered cases commit the same id, so the export holds one unit, not five.
  EXPECT_EQ(stored, json::array({unit}));
}

TEST(HostHeader, ARequestWithoutOrWithTwoHostHeadersIsRefused) {
  const TempDir data;
  const RunningBackend backend(data.path());
  // These requests are written to the socket as raw text, because an HTTP client would add exactly
  // one Host header.
  const std::string own = "Host: 127.0.0.1:" + std::to_string(backend.port()) + "\r\n";
  // HTTP/1.0 permits a request without Host, yet it must be refused. The two doubled headers come
  // in both orders, so a server that took only the first or only the last would accept one of
  // them. Connection: close matters because the answer is read until the server closes.
  for (const std::string& head :
       {std::string("GET /health HTTP/1.0\r\n\r\n"),
        "GET /health HTTP/1.1\r\nConnection: close\r\n" + own + "Host: attacker.example\r\n\r\n",
        "GET /health HTTP/1.1\r\nConnection: close\r\nHost: attacker.example\r\n" + own + "\r\n"}) {
    const UniqueFd connection = connectAndSend(backend.port(), head);
    const Received answer = readUntilClosed(connection.get(), std::chrono::seconds(10));
    EXPECT_TRUE(answer.bytes.starts_with("HTTP/1.1 421 ")) << head << answer.bytes;
  }
}

}  // namespace
}  // namespace sorterra::testing
