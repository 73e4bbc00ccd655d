#include "tests/running_backend.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "http/cors.hpp"

namespace sorterra::testing {

RunningBackend::RunningBackend(const std::filesystem::path& data_dir) {
  BackendSettings settings;
  settings.data_dir = data_dir;
  settings.tokens = {kTestToken, kSecondToken};
  settings.allowed_origins = defaultAllowedOrigins();
  settings.answer_pace = std::chrono::milliseconds(0);
  server_ = std::make_unique<BackendServer>(settings);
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

std::vector<nlohmann::json> parseEvents(const std::string& body) {
  std::vector<nlohmann::json> events;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = body.find("\n\n", pos);
    if (end == std::string::npos) {
      EXPECT_EQ(pos, body.size()) << "stream ends with an unfinished block";
      return events;
    }
    const std::string block = body.substr(pos, end - pos);
    pos = end + 2;
    EXPECT_TRUE(block.starts_with("data: ")) << block;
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
    if (event.value("type", "") == type) found = event;
  }
  return found;
}

}  // namespace sorterra::testing
