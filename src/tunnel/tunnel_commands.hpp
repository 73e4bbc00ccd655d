#pragma once

#include <vector>

#include "core/command.hpp"
#include "tunnel/tunnel_state.hpp"

namespace orvalen {

// The file name of the PowerShell script that the Windows installers put beside the
// program; it opens the same forward as the Linux hint's ssh command.
inline constexpr const char* kTunnelScript = "tunnel-beta.ps1";

// "open_tunnel" {host, localPort, remotePort}, "close_tunnel" and "tunnel_alive": the
// host's own commands. They work on `state`, which lives as long as the host.
// "tunnel_hint": {platform: "linux"} or {platform: "windows", script: <its path>}, for
// the connection view's hint on opening the forward by hand.
std::vector<Command> tunnelCommands(TunnelState& state);

}  // namespace orvalen
