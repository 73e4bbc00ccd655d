#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
// Uploads take at most `limits.upload_workers` workers: the others stay free for every
// other request, however many uploads trickle in. An upload that finds them all taken
// waits in line, holding no worker, for at most `limits.upload_queue_wait`; then it is
// served only to be refused (see Serve).
class ConnectionDispatcher {
 public:
  // `over_capacity`: the request is to be refused for want of a free upload worker.
  using Serve = std::function<void(Connection, bool over_capacity)>;
  // Whether the head that a connection's buffer starts with is an upload's.
  using IsUpload = std::function<bool(std::string_view head)>;

  // `serve` runs on a worker for a connection whose buffer holds a whole head; `wake`,
  // an eventfd, wakes the dispatcher's watcher.
  ConnectionDispatcher(const ConnectionLimits& limits, Serve serve, IsUpload is_upload,
                       UniqueFd wake);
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
  struct Ready {
    Connection connection;
    bool upload = false;
    std::chrono::steady_clock::time_point since;
  };
  // What a worker takes next, under the lock: the first request that may be served
  // now, or an upload that has waited too long. Nothing while there is none.
  std::optional<Ready> takeNext(std::unique_lock<std::mutex>& lock, bool& over_capacity);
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
  IsUpload is_upload_;
  UniqueFd wake_;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  std::vector<Waiting> arriving_;
  std::deque<Ready> ready_;
  std::size_t uploads_served_ = 0;
  bool stopping_ = false;
  std::thread watcher_;
  std::vector<std::thread> workers_;
};

}  // namespace sorterra
