#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorterra {

// A web page whose own name was rebound to 127.0.0.1 reaches this port, but its
// requests still carry that name in `Host`. Only requests addressed to the loopback
// address and port sorterra-dev listens on (or to a name given for a port forward)
// are answered.
class HostGuard {
 public:
  // `extra_hosts`: further "name:port" values to accept, e.g. the local end of an SSH
  // forward ("127.0.0.1:18800").
  explicit HostGuard(std::vector<std::string> extra_hosts = {});

  // Called once the port is bound, before the first request.
  void listenOn(int port);
  bool accepts(std::string_view host) const;
  // The German reason for a refused request.
  std::string refusal() const;

 private:
  int port_ = 0;
  std::vector<std::string> accepted_;
  std::vector<std::string> extra_;
};

}  // namespace sorterra
