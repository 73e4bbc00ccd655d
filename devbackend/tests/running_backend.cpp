#include "tests/running_backend.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>

#include "http/cors.hpp"

namespace sorterra::testing {

RunningBackend::RunningBackend(const std::filesystem::path& data_dir,
                               const std::function<void(BackendSettings&)>& adjust) {
  BackendSettings settings;
  settings.data_dir = data_dir;
  settings.tokens = {kTestToken, kSecondToken};
  settings.allowed_origins = defaultAllowedOrigins();
  settings.answer_pace = std::chrono::milliseconds(0);
  // In the test program, /proc/self/exe is not sorterra-dev.
  settings.jobs.worker_program = SORTERRA_DEV_BINARY;
  if (adjust) adjust(settings);
  auto opened = BackendServer::open(settings);
  if (!opened) throw std::runtime_error("sorterra-dev did not open: " + opened.error());
  server_ = std::move(opened).value();

  const auto port = server_->bind(0);
  if (!port) throw std::runtime_error("no free loopback port");
  port_ = *port;
  // The socket listens from bind() on, so clients may connect before run() starts.
  thread_ = std::thread([this] { server_->run(); });
}

RunningBackend::~RunningBackend() {
  // stop() only reaches a server that runs; wait for run() to have started.
  httplib::Client probe("127.0.0.1", port_);
  probe.Get("/health");
  server_->stop();
  // The thread uses server_ and has to end before that is destroyed; destroying a thread that was
  // not joined would also end the whole program.
  thread_.join();
}

std::unique_ptr<httplib::Client> RunningBackend::client() const {
  auto client = bareClient();
  client->set_default_headers({{"X-Sorterra-Token", kTestToken}, {"Origin", kPageOrigin}});
  return client;
}

std::unique_ptr<httplib::Client> RunningBackend::bareClient() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client->set_read_timeout(std::chrono::seconds(60));
  return client;
}

UniqueFd connectAndSend(int port, const std::string& bytes) {
  // A failed socket() gives -1, which connect() rejects, so both failures end in the same
  // exception.
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("connect failed");
  }
  // Empty `bytes` just opens the connection. A partly sent request counts as a failure, since a
  // test would otherwise wait on a request it did not mean to send.
  if (!bytes.empty() && ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
                            static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("send failed");
  }
  return fd;
}

Received readUntilClosed(int fd, std::chrono::milliseconds timeout) {
  // The end is fixed once and the rest is worked out anew in each round, so a server that sends a
  // little at a time cannot stretch the timeout.
  const auto end = std::chrono::steady_clock::now() + timeout;
  Received received;
  char chunk[4096];
  while (true) {
    // Rounding up keeps a rest of 0.4 ms as 1 ms; cut to 0, it would end the wait early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd entry{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    // Zero is an orderly close and a negative result an error such as a reset; both count as
    // closed. A timeout in poll() leaves the flag false.
    if (n <= 0) {
      received.closed = true;
      break;
    }
    received.bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return received;
}

std::vector<nlohmann::json> parseEvents(const std::string& body) {
  std::vector<nlohmann::json> events;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = body.find("\n\n", pos);
    if (end == std::string::npos) {
      // After a complete last block `pos` stands exactly at the end. An empty body passes too and
      // gives no events.
      EXPECT_EQ(pos, body.size()) << "stream ends with an unfinished block";
      return events;
    }
    const std::string block = body.substr(pos, end - pos);
    pos = end + 2;
    EXPECT_TRUE(block.starts_with("data: ")) << block;
    // Parsing without exceptions turns bad JSON into a discarded value, so the next line can
    // report the block.
    auto event = nlohmann::json::parse(block.substr(6), nullptr, false);
    EXPECT_FALSE(event.is_discarded()) << block;
    events.push_back(std::move(event));
  }
}

std::vector<nlohmann::json> uploadFile(httplib::Client& client, const std::string& file_name,
                                       const std::string& content) {
  const httplib::MultipartFormDataItems items = {
      {"file", content, file_name, "application/octet-stream"}};
  const auto response = client.Post("/preview/stream", items);
  if (!response) {
    // The fatal assertions return without a value and cannot be used in a function that has a
    // result, so the failure is added by hand.
    ADD_FAILURE() << "no answer to the upload of " << file_name;
    return {};
  }
  EXPECT_EQ(response->status, 200) << response->body;
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/event-stream");
  return parseEvents(response->body);
}

nlohmann::json lastEvent(const std::vector<nlohmann::json>& events, const std::string& type) {
  nlohmann::json found;
  for (const auto& event : events) {
    // Later matches replace earlier ones, so the last one remains; without a match the value stays
    // null.
    if (event.value("type", "") == type) found = event;
  }
  return found;
}

}  // namespace sorterra::testing
