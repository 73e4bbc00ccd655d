#pragma once

#include "shell/host_commands.hpp"
#include "tunnel/tunnel_state.hpp"

namespace orvalen {

// Registers "open_tunnel", "close_tunnel" and "tunnel_alive" with the dispatcher;
// they work on `state`, which lives as long as the host.
void registerTunnelCommands(HostCommandDispatcher& dispatcher, TunnelState& state);

}  // namespace orvalen
