#pragma once

#include <httplib.h>

#include "http/connection_limits.hpp"

namespace sorterra {

// httplib's server with its connections served under ConnectionLimits and by
// `limits.workers` threads, so that a few slow clients cannot take every worker.
class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const ConnectionLimits& limits);

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
};

}  // namespace sorterra
