// Every request is bounded: JSON bodies and uploads by size, checked before a byte of
// the body is read, so that an oversized one costs no memory.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "http/body_limits.hpp"
#include "tests/backend_process.hpp"
#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;
using std::chrono::seconds;

constexpr std::uint64_t kMebibyte = 1ULL << 20;

// `more` is pasted in unchecked and must bring its own line ends, since the last CRLF closes the
// head. That lets the tests send malformed heads.
std::string head(const std::string& request_line, int port, const std::string& more) {
  return request_line + "\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nX-Sorterra-Token: " + kTestToken + "\r\n" + more + "\r\n";
}

// Gives -1 when no status line came, which equals no expected status, so silence fails the check
// instead of passing.
int statusOf(const std::string& answer) {
  std::smatch match;
  return std::regex_search(answer, match, std::regex(R"(^HTTP/1\.1 (\d{3}) )"))
             ? std::stoi(match[1])
             : -1;
}

TEST(RequestBounds, AnOversizedJsonBodyIsRefusedWithoutGrowingTheProcess) {
  const BackendProcess process;
  const int port = process.port();
  httplib::Client client("127.0.0.1", port);
  // Served before the baseline is taken, so the cost of a first request does not count as growth.
  ASSERT_TRUE(client.Get("/health"));
  const std::uint64_t before = process.peakRss();
  ASSERT_GT(before, 0U);

  constexpr std::uint64_t kBodyBytes = 300 * kMebibyte;
  const UniqueFd connection = connectAndSend(
      port, head("POST /search HTTP/1.1", port,
                 "Content-Type: application/json\r\nContent-Length: " + std::to_string(kBodyBytes) +
                     "\r\n"));
  // The refusal comes before a byte of the body was sent.
  const Received answer = readUntilClosed(connection.get(), std::chrono::milliseconds(1500));
  EXPECT_EQ(statusOf(answer.bytes), 413) << answer.bytes;
  EXPECT_NE(answer.bytes.find("zu groß"), std::string::npos) << answer.bytes;
  // What the client sends anyway is dropped, not kept.
  const std::string chunk(kMebibyte, ' ');
  for (std::uint64_t sent = 0; sent < kBodyBytes; sent += chunk.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the test program. The server may close early, so the loop just stops.
    if (::send(connection.get(), chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
  }
  EXPECT_TRUE(client.Get("/health"));
  // The subtraction is unsigned and relies on a peak never falling below an earlier reading. A
  // server that kept the 300 MiB would break the bound below, since they are refused for exceeding
  // that same size.
  const std::uint64_t growth = process.peakRss() - before;
  EXPECT_LT(growth, kMaxJsonBodyBytes) << growth / kMebibyte << " MiB";
}

TEST(RequestBounds, JsonUpToTheLimitIsServedAndBodiesWithoutLengthAreRefused) {
  const TempDir data;
  const RunningBackend backend(data.path());
  auto client = backend.client();
  // Each piece has 28 bytes, so the loop ends at most 27 past its mark. The JSON wrapper adds 8
  // characters and this text needs no escapes, so the body stays almost 64 KiB below the limit.
  std::string query;
  while (query.size() < kMaxJsonBodyBytes - 64 * 1024) query += "Angebote nachfassen Rabatte ";
  const auto near_limit = client->Post("/search", json{{"q", query}}.dump(), "application/json");
  ASSERT_TRUE(near_limit);
  EXPECT_EQ(near_limit->status, 200) << near_limit->body.substr(0, 200);

  const int port = backend.port();
  // The first case is one byte too large. The length in the PATCH case does not fit into 32 bits,
  // so a narrower integer would misjudge it. The last case sends a body without a length and
  // expects 411.
  const struct {
    std::string request;
    int status;
  } cases[] = {
      {head("POST /search HTTP/1.1", port,
            "Content-Length: " + std::to_string(kMaxJsonBodyBytes + 1) + "\r\n"),
       413},
      {head("PATCH /curate/x HTTP/1.1", port, "Content-Length: 99999999999\r\n"), 413},
      // A client that waits for "100 Continue" gets the refusal instead.
      {head("POST /search HTTP/1.1", port,
            "Expect: 100-continue\r\nContent-Length: " + std::to_string(300 * kMebibyte) + "\r\n"),
       413},
      {head("POST /commit HTTP/1.1", port, "Connection: close\r\n") + "{\"units\":[]}", 411},
  };
  for (const auto& c : cases) {
    const UniqueFd connection = connectAndSend(port, c.request);
    const Received answer = readUntilClosed(connection.get(), seconds(10));
    EXPECT_EQ(statusOf(answer.bytes), c.status) << c.request << answer.bytes;
    // The connection is not used for another request after a body that was not read.
    EXPECT_TRUE(answer.closed) << c.request;
  }
}

// Where a request ends must be beyond doubt: a head that leaves room for two readings
// is refused and its connection closed, so that what follows is never answered as a
// request of its own.
TEST(RequestBounds, FramingInDoubtIsRefusedAndEndsTheConnection) {
  const TempDir data;
  const RunningBackend backend(data.path());
  const int port = backend.port();
  const std::string smuggled =
      "GET /health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  const std::string length = std::to_string(smuggled.size());
  // 400 is expected for malformed header lines, for lengths that are not plain digits and for a
  // repeated length, even if both agree. 411 is expected for a well-formed Transfer-Encoding in
  // any letter case, also next to a Content-Length.
  const struct {
    std::string framing;
    int status;
  } cases[] = {
      {"Content-Length: 0\r\nContent-Length: " + length + "\r\n", 400},
      {"Content-Length: " + length + "\r\nContent-Length: 0\r\n", 400},
      {"Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n", 400},
      {"Content-Length: +" + length + "\r\n", 400},
      {"Content-Length: 12x\r\n", 400},
      {"Transfer-Encoding: chunked\r\n", 411},
      {"transfer-encoding: chunked\r\n", 411},
      {"TRANSFER-ENCODING:\tidentity\r\n", 411},
      {"Content-Length: 0\r\nTransfer-Encoding: chunked\r\n", 411},
      {"Transfer-Encoding : chunked\r\n", 400},
      {"X-Vorher: 1\r\n Transfer-Encoding: chunked\r\n", 400},
      {"Transfer-Encoding: chunked\n", 400},
      {"Transfer-Encoding\r\n", 400},
      {"Content-Length: 0\r\nX-Leer:\rTransfer-Encoding: chunked\r\n", 400},
  };
  for (const auto& c : cases) {
    // The zero chunk is a complete empty body in chunked framing, so a server that honoured it
    // would take `smuggled` for the next request on this connection.
    const std::string request =
        head("POST /search HTTP/1.1", port, c.framing) + "0\r\n\r\n" + smuggled;
    const UniqueFd connection = connectAndSend(port, request);
    const Received answer = readUntilClosed(connection.get(), seconds(10));
    EXPECT_EQ(statusOf(answer.bytes), c.status) << c.framing << answer.bytes;
    EXPECT_TRUE(answer.closed) << c.framing;
    // The search starts at 1 to pass over the answer's own status line at 0; a further match would
    // mean that `smuggled` was answered too.
    EXPECT_EQ(answer.bytes.find("HTTP/1.1", 1), std::string::npos)
        << "a second answer on the same connection:\n"
        << answer.bytes;
  }
}

TEST(RequestBounds, UploadsUpToTheCeilingAreReadAndLargerOnesRefused) {
  const TempDir data;
  // The ceiling is lowered to 1 MiB so that about half a mebibyte passes and two are refused,
  // without large bodies.
  const RunningBackend backend(
      data.path(), [](BackendSettings& settings) { settings.max_upload_bytes = kMebibyte; });
  auto client = backend.client();
  std::string text;
  while (text.size() < kMebibyte / 2) text += "Angebote werden nach zwei Tagen nachgefasst. ";
  EXPECT_EQ(lastEvent(uploadFile(*client, "notizen.txt", text), "done")["type"], "done");

  const auto refused = client->Post(
      "/preview/stream", httplib::MultipartFormDataItems{
                             {"file", std::string(2 * kMebibyte, 'x'), "gross.txt", "text/plain"}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  EXPECT_NE(refused->body.find("Uploads bis 1 MiB"), std::string::npos) << refused->body;
  // Covers both uploads: the accepted one has been cleared away and the refused one has left
  // nothing.
  EXPECT_TRUE(std::filesystem::is_empty(data.path() / "incoming"));
}

}  // namespace
}  // namespace sorterra::testing
