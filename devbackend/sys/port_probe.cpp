/*
 * Tests a local port by starting a non-blocking TCP connection and waiting for its outcome for a
 * limited time; the socket is closed again on return.
 */
#include "sys/port_probe.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "sys/unique_fd.hpp"

namespace sorterra {

bool loopbackPortAccepts(std::uint16_t port, std::chrono::milliseconds timeout) {
  UniqueFd sock(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!sock.valid()) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return true;
  }
  // EINPROGRESS means the handshake is still under way; any other error is final.
  if (errno != EINPROGRESS) return false;
  pollfd waiting{sock.get(), POLLOUT, 0};
  if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) return false;
  int error = 0;
  socklen_t length = sizeof error;
  // A refused connection also wakes `poll`, so only SO_ERROR tells success from failure.
  return ::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace sorterra
