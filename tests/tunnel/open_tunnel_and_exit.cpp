// Stands in for the host: wires the tunnel commands up the way the start sequence does,
// opens a tunnel and exits without closing it.
//   open_tunnel_and_exit HOST LOCAL_PORT REMOTE_PORT

#include <iostream>
#include <memory>
#include <string>

#include "shell/state_registry.hpp"
#include "testing/command_calls.hpp"
#include "tunnel/tunnel_commands.hpp"

int main(int argc, char** argv) {
  using namespace orvalen;
  if (argc != 4) {
    std::cerr << "usage: open_tunnel_and_exit HOST LOCAL_PORT REMOTE_PORT\n";
    return 2;
  }
  StateRegistry states;
  auto tunnel = std::make_shared<TunnelState>();
  states.manage(tunnel);

  const nlohmann::json args = {
      {"host", argv[1]}, {"localPort", std::stoi(argv[2])}, {"remotePort", std::stoi(argv[3])}};
  const auto answer = testing::callCommand(tunnelCommands(*tunnel), "open_tunnel", args);
  if (!answer.ok()) {
    std::cerr << answer.error() << '\n';
    return 1;
  }
  return 0;
}
