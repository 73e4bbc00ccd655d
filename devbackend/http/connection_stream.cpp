/*
 * Gives httplib a byte stream over one socket, served first from the bytes already received and
 * then from recv. For each request startHead() comes before the head is read and startBody() after
 * it; the phase they set decides which deadline applies and which counter read() advances.
 * bodyComplete() compares the counted bytes with the declared length, and takeBuffered() hands
 * over what is left for the next request. Waiting goes through await(), which watches the stop
 * signal along with the socket.
 */
#include "http/connection_stream.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "http/head_framing.hpp"

namespace sorterra {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kReadChunk = 64 * 1024;

milliseconds until(ConnectionStream::Clock::time_point deadline) {
  return std::chrono::ceil<milliseconds>(deadline - ConnectionStream::Clock::now());
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    port = ntohs(in6.sin6_port);
  }
  ip = text;
}

// The head's framing was checked before: no Transfer-Encoding, at most one length.
std::optional<std::size_t> declaredLength(const httplib::Request& request) {
  if (!request.has_header("Content-Length")) return 0;
  const std::string text = request.get_header_value("Content-Length");
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  // from_chars stops at the first non-digit without an error, so "12abc" is caught only by
  // comparing the end. Without a value bodyComplete() stays false, and the connection carries no
  // further request.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

}  // namespace

std::optional<std::string_view> ConnectionStream::bufferedHead() const {
  // The view returned points into buffer_, so it holds only until the next fill() or
  // takeBuffered().
  const auto end = headEnd(unread());
  if (!end) return std::nullopt;
  return unread().substr(0, *end);
}

std::string ConnectionStream::takeBuffered() {
  std::string rest(unread());
  buffer_.clear();
  buffer_begin_ = 0;
  return rest;
}

// Leaves the buffer alone, as it may already hold this head. The counters restart here, so
// startBody() relies on this call having come first.
void ConnectionStream::startHead() {
  phase_ = Phase::kHead;
  phase_start_ = Clock::now();
  head_bytes_ = 0;
  body_bytes_ = 0;
  body_length_ = 0;
}

void ConnectionStream::startBody(const httplib::Request& request) {
  phase_ = Phase::kBody;
  phase_start_ = Clock::now();
  body_length_ = declaredLength(request);
}

bool ConnectionStream::bodyComplete() const {
  return phase_ == Phase::kBody && body_length_ && body_bytes_ == *body_length_;
}

// The earliest limit wins. With the defaults, 1 MiB received of a declared 4 MiB earns 10 + 64 =
// 74 s from the start of the body, but the whole body may take only 10 + 16 = 26 s, and the next
// bytes must come within 5 s.
ConnectionStream::Clock::time_point ConnectionStream::readDeadline() const {
  const Clock::time_point idle = Clock::now() + limits_.idle_timeout;
  switch (phase_) {
    case Phase::kHead:
      return std::min(idle, phase_start_ + limits_.head_deadline);
    case Phase::kBody: {
      const auto per_second = [](std::size_t bytes, std::size_t rate) {
        // Multiplied before dividing, so that 8192 bytes at 16384 per second earn 500 ms instead
        // of nothing. The max avoids a division by zero.
        return milliseconds(bytes * 1000 / std::max<std::size_t>(rate, 1));
      };
      // Time earned by what has come, and for the whole body the time its declared
      // size allows at the slowest rate taken: a body that only just keeps moving
      // cannot hold its worker for days.
      const auto earned = per_second(body_bytes_, limits_.min_body_rate);
      const auto whole = per_second(body_length_.value_or(0), limits_.min_whole_body_rate);
      return std::min({idle, phase_start_ + limits_.body_grace + earned,
                       phase_start_ + limits_.body_grace + whole});
    }
    case Phase::kIdle:
      break;
  }
  return idle;
}

bool ConnectionStream::await(short events, milliseconds timeout) const {
  std::array<pollfd, 2> entries{{{fd_, events, 0}, {stop_.fd(), POLLIN, 0}}};
  const int wait = static_cast<int>(std::max<milliseconds::rep>(timeout.count(), 0));
  int ready = 0;
  do {
    ready = ::poll(entries.data(), entries.size(), wait);
  } while (ready < 0 && errno == EINTR);
  // The stop outranks the socket, even when data is ready. Any event on the socket counts, also a
  // hang-up or an error, which the recv or send that follows then reports.
  return ready > 0 && entries[1].revents == 0 && entries[0].revents != 0;
}

bool ConnectionStream::clientGone() const {
  // Until the request is read whole, a closed sending side is left for read() to find, after the
  // bytes still on their way.
  if (!bodyComplete()) return false;
  pollfd entry{fd_, POLLRDHUP, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool ConnectionStream::waitReadable(Clock::time_point deadline) const {
  const milliseconds left = until(deadline);
  return left.count() > 0 && await(POLLIN, left);
}

// Overwrites the buffer, so it may be called only when everything in it has been read. False
// covers the deadline, the stop, the client's close and a socket error alike.
bool ConnectionStream::fill() {
  if (!waitReadable(readDeadline())) return false;
  buffer_.resize(kReadChunk);
  buffer_begin_ = 0;
  ssize_t received = 0;
  do {
    received = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
  } while (received < 0 && errno == EINTR);
  buffer_.resize(static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
  return received > 0;
}

bool ConnectionStream::is_readable() const {
  return buffer_begin_ < buffer_.size() || waitReadable(readDeadline());
}

bool ConnectionStream::is_writable() const {
  return !clientGone() && await(POLLOUT, limits_.write_timeout);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (phase_ == Phase::kHead && head_bytes_ >= limits_.max_head_bytes) return -1;
  if (buffer_begin_ == buffer_.size() && !fill()) return -1;
  std::size_t count = std::min(size, buffer_.size() - buffer_begin_);
  // Lets the head reach its limit exactly: after 65530 of 65536 bytes, a read of 100 gets 6 and
  // the next one fails.
  if (phase_ == Phase::kHead) count = std::min(count, limits_.max_head_bytes - head_bytes_);
  std::memcpy(ptr, buffer_.data() + buffer_begin_, count);
  buffer_begin_ += count;
  (phase_ == Phase::kHead ? head_bytes_ : body_bytes_) += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  ssize_t sent = 0;
  do {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // could end the process. Fewer bytes than `size` may be sent; the result says how many.
    sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  // If the address cannot be had, `ip` and `port` keep the caller's values.
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    addressOf(address, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    addressOf(address, ip, port);
  }
}

}  // namespace sorterra
