#include "tunnel/ssh_command_line.hpp"

namespace orvalen {

std::string forwardArgument(std::uint16_t localPort, std::uint16_t remotePort) {
  return std::to_string(localPort) + ":127.0.0.1:" + std::to_string(remotePort);
}

std::vector<std::string> sshArguments(const std::string& host, std::uint16_t localPort,
                                      std::uint16_t remotePort) {
  return {"-N",
          "-o",
          "ExitOnForwardFailure=yes",
          "-o",
          "ConnectTimeout=12",
          "-L",
          forwardArgument(localPort, remotePort),
          host};
}

}  // namespace orvalen
