#pragma once

#include <vector>

#include "core/command.hpp"
#include "tunnel/tunnel_state.hpp"

namespace orvalen {

// "open_tunnel" {host, localPort, remotePort}, "close_tunnel" and "tunnel_alive": the
// host's own commands. They work on `state`, which lives as long as the host.
std::vector<Command> tunnelCommands(TunnelState& state);

}  // namespace orvalen
