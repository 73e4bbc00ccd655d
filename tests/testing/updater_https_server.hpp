#pragma once

// A real HTTPS server on 127.0.0.1 for the updater's tests, run inside the test
// process. Routes can be added while it runs; every request is recorded.

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvalen::testing {

struct RecordedRequest {
  std::string target;  // path and query as sent
  httplib::Headers headers;
};

class HttpsTestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  HttpsTestServer(const std::filesystem::path& certificate, const std::filesystem::path& key)
      : server_(certificate.c_str(), key.c_str()) {
    if (!server_.is_valid()) throw std::runtime_error("the test server's TLS set-up failed");
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Handler handler;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back({request.target, request.headers});
        if (const auto it = routes_.find(request.path); it != routes_.end()) handler = it->second;
      }
      if (handler) {
        handler(request, response);
      } else {
        response.status = 404;
      }
    });
    // Bound and listening from here on, so requests queue even before the loop runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }

  ~HttpsTestServer() {
    // stop() only acts on a running loop, so wait until it runs.
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  void on(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
  }
  // Serves `body` with a status, Content-Length set.
  void serve(const std::string& path, int status, const std::string& body,
             const std::string& type = "application/json") {
    on(path, [=](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      if (status != 204) response.set_content(body, type);
    });
  }

  std::string url(const std::string& target) const {
    return "https://127.0.0.1:" + std::to_string(port_) + target;
  }
  std::vector<RecordedRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

}  // namespace orvalen::testing
