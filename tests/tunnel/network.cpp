/*
 * Provides loopback TCP endpoints for tests: free ports, occupied ports, an echo server and a
 * client that checks for an echo. Sockets are held in Fd objects, so they are closed on early
 * returns and exceptions too. Binding to port 0 lets the kernel choose a port, which localPort
 * then reads back. EchoServer serves its connections from a single thread, which polls them
 * together with a pipe; its destructor writes to that pipe to end the thread. A refused connection
 * is an ordinary result, while a listener that cannot be set up throws.
 */
#include "network.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace orvalen::tunnel_testing {
namespace {

// Reads errno, so it has to come straight after the failed call. The exception is built before
// unwinding closes any Fd.
[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// An empty Fd means that the connection was not made, which callers treat as an answer; only a
// failure to create the socket throws.
Fd connectTo(std::uint16_t port) {
  Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) fail("socket");
  const sockaddr_in address = loopback(port);
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return Fd();
  }
  // Through a tunnel an answer can take a moment; one that never comes ends the read.
  timeval timeout{5, 0};
  // The limit holds for each recv, not for the whole exchange: after 5 silent seconds recv fails
  // and roundTrip returns nothing.
  setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  return socket;
}

bool sendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
    // closed peer into an error; otherwise SIGPIPE would end the test process.
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

// The source is left with -1, so that only one object closes the descriptor.
Fd::Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}
Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

Fd listenOnLoopback(std::uint16_t port) {
  Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) fail("socket");
  const sockaddr_in address = loopback(port);
  if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    fail("bind");
  }
  if (listen(socket.get(), 16) != 0) fail("listen");
  return socket;
}

std::uint16_t localPort(const Fd& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof(address);
  if (getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    fail("getsockname");
  }
  return ntohs(address.sin_port);
}

std::uint16_t freeLoopbackPort() {
  // The temporary listener closes on return, so the port is free but not reserved; PortHolder is
  // for keeping one taken.
  return localPort(listenOnLoopback(0));
}

bool accepts(std::uint16_t port) {
  return static_cast<bool>(connectTo(port));
}

std::optional<std::string> roundTrip(std::uint16_t port, const std::string& text) {
  const Fd socket = connectTo(port);
  if (!socket || !sendAll(socket.get(), text.data(), text.size())) return std::nullopt;
  std::string answer;
  char buffer[4096];
  // TCP may deliver the echo in pieces, so reading goes on until as many bytes are back as were
  // sent. Waiting for the end of the stream would not do, as the echo server keeps the connection
  // open.
  while (answer.size() < text.size()) {
    const ssize_t got = recv(socket.get(), buffer, sizeof(buffer), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  return answer;
}

PortHolder::PortHolder() {
  sockets_.push_back(listenOnLoopback(0));
  port_ = localPort(sockets_.front());
  // The same port number is taken on ::1 as well, so that it is occupied for both address
  // families.
  Fd socket6(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket6) return;
  const int on = 1;
  setsockopt(socket6.get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(port_);
  address.sin6_addr = in6addr_loopback;
  // A machine without IPv6 loopback has nothing to take there.
  if (bind(socket6.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      listen(socket6.get(), 16) == 0) {
    sockets_.push_back(std::move(socket6));
  }
}

EchoServer::EchoServer() : listener_(listenOnLoopback(0)) {
  port_ = localPort(listener_);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) fail("pipe2");
  wakeRead_ = Fd(pipeEnds[0]);
  wakeWrite_ = Fd(pipeEnds[1]);
  // Started last, because serve uses the listener and the pipe at once.
  thread_ = std::thread([this] { serve(); });
}

// The byte wakes the poll in serve. The join must finish before the members go, as the thread
// still uses their descriptors.
EchoServer::~EchoServer() {
  const char stop = 0;
  (void)!write(wakeWrite_.get(), &stop, 1);
  thread_.join();
}

void EchoServer::serve() {
  std::vector<Fd> connections;
  for (;;) {
    // Rebuilt every round: entry 0 is the pipe, entry 1 the listener, and connection i sits at i +
    // 2.
    std::vector<pollfd> watched{{wakeRead_.get(), POLLIN, 0}, {listener_.get(), POLLIN, 0}};
    for (const Fd& connection : connections) watched.push_back({connection.get(), POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents != 0) return;
    std::vector<Fd> stillOpen;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      bool open = true;
      // Any event leads to recv, hang-ups and errors included; it then returns 0 or less and the
      // connection is dropped instead of waking poll again and again.
      if (watched[i + 2].revents != 0) {
        char buffer[4096];
        const ssize_t got = recv(connections[i].get(), buffer, sizeof(buffer), 0);
        open = got > 0 && sendAll(connections[i].get(), buffer, static_cast<std::size_t>(got));
      }
      if (open) stillOpen.push_back(std::move(connections[i]));
    }
    // A new connection joins after the loop above, since it has no entry in `watched` until the
    // next round.
    if (watched[1].revents & POLLIN) {
      Fd connection(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (connection) stillOpen.push_back(std::move(connection));
    }
    connections = std::move(stillOpen);
  }
}

}  // namespace orvalen::tunnel_testing
