#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/connection_limits.hpp"
#include "sys/unique_fd.hpp"

namespace sorterra {

// A client connection between requests: its socket, what has arrived of the next
// request, and how many requests it has carried.
struct Connection {
  UniqueFd fd;
  std::string buffered;
  std::size_t requests = 0;
};

// Who waits for what. One thread watches every connection until a whole request head
// has arrived (within the head deadline); only then does one of `limits.workers`
// workers take it. So clients that send slowly, or idle between requests, hold no
// worker, and /health is answered however many of them there are. Past
// `limits.max_waiting` waiting connections, the one waiting longest is dropped.
class ConnectionDispatcher {
 public:
  using Serve = std::function<void(Connection)>;

  // `serve` runs on a worker for a connection whose buffer holds a whole head.
  ConnectionDispatcher(const ConnectionLimits& limits, Serve serve);
  ~ConnectionDispatcher();
  ConnectionDispatcher(const ConnectionDispatcher&) = delete;
  ConnectionDispatcher& operator=(const ConnectionDispatcher&) = delete;

  // A connection just accepted.
  void admit(UniqueFd fd);
  // A connection kept open after a request; waits for the rest of its next head.
  void awaitNext(Connection connection);
  // A connection whose input is no longer read: it is dropped for a while before the
  // close, because closing with unread input resets the connection, and the client may
  // lose the answer that explains the refusal.
  void drain(UniqueFd fd);
  // Closes waiting connections, lets the workers serve what they have, and ends.
  void stop();

 private:
  enum class Wait { kHead, kDrain };
  struct Waiting {
    Connection connection;
    Wait wait = Wait::kHead;
    std::chrono::steady_clock::time_point since;
    std::chrono::steady_clock::time_point deadline;
  };

  void hand(Waiting waiting);
  void watch();
  void work();
  // Reads what has arrived on a waiting connection; false when it is done with.
  bool receive(Waiting& waiting);

  const ConnectionLimits& limits_;
  Serve serve_;
  UniqueFd wake_;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  std::vector<Waiting> arriving_;
  std::deque<Connection> ready_;
  bool stopping_ = false;
  std::thread watcher_;
  std::vector<std::thread> workers_;
};

}  // namespace sorterra
