#include "http/guarded_server.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <memory>

#include "http/connection_stream.hpp"
#include "sys/unique_fd.hpp"

namespace sorterra {
namespace {

// After refusing a body it did not read, the server keeps reading (and dropping) for
// this long before it closes: closing with unread input makes the kernel reset the
// connection, and the client may lose the answer that explains the refusal.
constexpr std::chrono::milliseconds kLingerTime{2000};

void lingerAndDrop(int fd) {
  ::shutdown(fd, SHUT_WR);
  const auto end = std::chrono::steady_clock::now() + kLingerTime;
  std::array<char, 64 * 1024> sink{};
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return;
    if (::recv(fd, sink.data(), sink.size(), 0) <= 0) return;
  }
}

}  // namespace

GuardedServer::GuardedServer(const ConnectionLimits& limits) : limits_(limits) {
  const std::size_t workers = limits_.workers;
  // httplib takes ownership of the queue it is handed.
  new_task_queue = [workers] { return std::make_unique<httplib::ThreadPool>(workers).release(); };
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const UniqueFd owned(sock);
  ConnectionStream stream(sock, limits_);
  bool served = false;
  const auto running = [this] { return svr_sock_ != INVALID_SOCKET; };
  for (std::size_t count = 0; count < keep_alive_max_count_; ++count) {
    if (!stream.awaitRequest(running)) break;
    stream.startHead();
    bool connection_closed = false;
    const bool last = count + 1 == keep_alive_max_count_ || !running();
    served = process_request(stream, last, connection_closed,
                             [&stream](httplib::Request& request) { stream.startBody(request); });
    if (!served || connection_closed || !stream.bodyComplete()) break;
  }
  if (stream.bodyUnread()) {
    lingerAndDrop(sock);
  } else {
    ::shutdown(sock, SHUT_RDWR);
  }
  return served;
}

}  // namespace sorterra
