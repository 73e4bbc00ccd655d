#pragma once

#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "http/connection_limits.hpp"
#include "sys/stop_signal.hpp"

namespace sorterra {

// One connection as httplib reads and writes it while a worker serves a request, with
// the deadlines of ConnectionLimits: a read past the current deadline fails, which
// ends the request. It starts with the bytes already received (at least a whole head).
// Once sorterra-dev stops, every read and write fails at once.
class ConnectionStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  ConnectionStream(int fd, const ConnectionLimits& limits, const StopSignal& stop,
                   std::string received)
      : fd_(fd), limits_(limits), stop_(stop), buffer_(std::move(received)) {}

  // The whole request head at the start of what is received but unread, if it is there.
  std::optional<std::string_view> bufferedHead() const;
  // What is received but unread, taken out of the stream.
  std::string takeBuffered();
  // A new request head starts now.
  void startHead();
  // The head is complete; its body, if any, follows.
  void startBody(const httplib::Request& request);
  // The head was complete and the body it announced has been read to its end (true
  // for requests without one): only then may the connection carry another request.
  bool bodyComplete() const;
  // The head was complete but its body was left unread, e.g. because it was refused.
  bool bodyUnread() const { return phase_ == Phase::kBody && !bodyComplete(); }

  bool is_readable() const override;
  // False also once the client has hung up after sending its whole request: an answer
  // that streams (a preview's events) learns so between two pieces, and stops.
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

 private:
  enum class Phase { kIdle, kHead, kBody };

  std::string_view unread() const { return std::string_view(buffer_).substr(buffer_begin_); }
  Clock::time_point readDeadline() const;
  bool clientGone() const;
  // Waits for `events` on the connection until `timeout`; false on the timeout or the stop.
  bool await(short events, std::chrono::milliseconds timeout) const;
  bool waitReadable(Clock::time_point deadline) const;
  bool fill();

  int fd_;
  const ConnectionLimits& limits_;
  const StopSignal& stop_;
  Phase phase_ = Phase::kIdle;
  Clock::time_point phase_start_;
  std::size_t head_bytes_ = 0;
  std::size_t body_bytes_ = 0;
  std::optional<std::size_t> body_length_ = 0;  // nothing: not known from the head
  std::string buffer_;
  std::size_t buffer_begin_ = 0;
};

}  // namespace sorterra
