#pragma once

#include <httplib.h>

#include <memory>

#include "http/connection_dispatcher.hpp"
#include "http/connection_limits.hpp"
#include "sys/stop_signal.hpp"

namespace sorterra {

// httplib's server with its connections handed to a ConnectionDispatcher: a request
// takes one of `limits.workers` workers only once its head has arrived whole and is
// well framed, and it is served under ConnectionLimits, so that slow or idle clients
// cannot take every worker.
class GuardedServer : public httplib::Server {
 public:
  // Every read and write on a connection fails once `stop` is raised; `wake` is the
  // dispatcher's (sys/event_fd.hpp). Serves one listen.
  GuardedServer(const ConnectionLimits& limits, const StopSignal& stop, UniqueFd wake);
  ~GuardedServer() override;

  // Whether the request that this thread serves is to be refused for want of a free
  // upload worker (see ConnectionDispatcher); the routes' admission asks.
  static bool refusingForCapacity();

  // After binding: lets the kernel hold more connections that are not yet accepted than
  // httplib's five, so that a burst of clients does not push /health's connection
  // attempt into the kernel's retry after a second.
  void widenBacklog();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Serves the requests of `connection` as long as whole heads are at hand.
  void serve(Connection connection, bool over_capacity);

  ConnectionLimits limits_;
  const StopSignal& stop_;
  std::unique_ptr<ConnectionDispatcher> dispatcher_;
};

}  // namespace sorterra
