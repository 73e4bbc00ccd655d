#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "http/backend_server.hpp"
#include "sys/unique_fd.hpp"

namespace sorterra::testing {

inline constexpr const char* kTestToken = "test-token-1";
inline constexpr const char* kSecondToken = "test-token-2";
inline constexpr const char* kPageOrigin = "orvalen://localhost";

// sorterra-dev serving on a free loopback port from `data_dir`, as the binary would.
class RunningBackend {
 public:
  // `adjust` may change the settings before the server is made.
  explicit RunningBackend(const std::filesystem::path& data_dir,
                          const std::function<void(BackendSettings&)>& adjust = {});
  ~RunningBackend();
  RunningBackend(const RunningBackend&) = delete;
  RunningBackend& operator=(const RunningBackend&) = delete;

  int port() const { return port_; }
  // A client that sends the test token and the page's origin.
  std::unique_ptr<httplib::Client> client() const;
  // A client that sends no headers of its own.
  std::unique_ptr<httplib::Client> bareClient() const;

 private:
  std::unique_ptr<BackendServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// Sends `bytes` on a fresh connection to 127.0.0.1:`port`; the connection, open.
UniqueFd connectAndSend(int port, const std::string& bytes);

struct Received {
  std::string bytes;
  bool closed = false;  // false: still open when the time was up
};

// Everything the server sends until it closes the connection or `timeout` passes.
Received readUntilClosed(int fd, std::chrono::milliseconds timeout);

// The events of an event-stream body, in order; fails the test on a malformed block.
std::vector<nlohmann::json> parseEvents(const std::string& body);

// POST /preview/stream with one file part; the events of the answer.
std::vector<nlohmann::json> uploadFile(httplib::Client& client, const std::string& file_name,
                                       const std::string& content);

// The last event of `type`, or null.
nlohmann::json lastEvent(const std::vector<nlohmann::json>& events, const std::string& type);

}  // namespace sorterra::testing
