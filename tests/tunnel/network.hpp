#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvalen::tunnel_testing {

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept;
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A listening TCP socket on 127.0.0.1 (port 0: one the system picks).
Fd listenOnLoopback(std::uint16_t port);
std::uint16_t localPort(const Fd& socket);

// A loopback port that nothing listens on at this moment.
std::uint16_t freeLoopbackPort();

// Whether something accepts connections on 127.0.0.1:port.
bool accepts(std::uint16_t port);

// Sends `text` to 127.0.0.1:port and reads the same number of bytes back; nothing
// when the connection fails or closes early.
std::optional<std::string> roundTrip(std::uint16_t port, const std::string& text);

// Keeps a port taken on both loopback addresses, IPv4 and IPv6, the way a program
// already listening there would.
class PortHolder {
 public:
  PortHolder();
  std::uint16_t port() const { return port_; }

 private:
  std::vector<Fd> sockets_;
  std::uint16_t port_ = 0;
};

// A TCP server on 127.0.0.1 that sends back whatever it receives.
class EchoServer {
 public:
  EchoServer();
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;
  ~EchoServer();

  std::uint16_t port() const { return port_; }

 private:
  void serve();

  Fd listener_;
  Fd wakeRead_;
  Fd wakeWrite_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace orvalen::tunnel_testing
