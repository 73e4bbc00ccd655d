#include "tunnel/tunnel_commands.hpp"

#include <cstdint>
#include <string>

#include "shell/command_args.hpp"
#include "tunnel/ssh_command_line.hpp"

namespace orvalen {
namespace {

using Json = nlohmann::json;

Result<Json> openTunnel(TunnelState& state, const std::string& host, std::uint16_t localPort,
                        std::uint16_t remotePort) {
  // ssh would read a leading dash as an option ("-oProxyCommand=..." runs a command).
  if (host.empty() || host.front() == '-') {
    return Result<Json>::failure("Ungültiges SSH-Ziel: \"" + host + "\"");
  }
  auto guard = state.lock();
  if (!guard) return Result<Json>::failure(guard.error());
  TunnelState::Slot& slot = guard.value().slot();

  // One tunnel at a time: a running one stays, whatever this call asked for.
  if (slot && slot->isRunning()) return Json(nullptr);

  auto child = ChildProcess::spawn(kSshProgram, sshArguments(host, localPort, remotePort));
  if (!child) {
    return Result<Json>::failure("ssh konnte nicht gestartet werden: " + child.error());
  }
  // An ended predecessor is only forgotten, never stopped.
  slot = std::move(child).value();
  return Json(nullptr);
}

Result<Json> closeTunnel(TunnelState& state) {
  auto guard = state.lock();
  if (!guard) return Result<Json>::failure(guard.error());
  TunnelState::Slot& slot = guard.value().slot();
  if (slot) {
    ChildProcess child = std::move(*slot);
    slot.reset();
    child.kill();
  }
  return Json(nullptr);
}

bool tunnelAlive(TunnelState& state) {
  auto guard = state.lock();
  if (!guard) return false;
  TunnelState::Slot& slot = guard.value().slot();
  if (!slot) return false;
  if (slot->isRunning()) return true;
  slot.reset();
  return false;
}

}  // namespace

void registerTunnelCommands(HostCommandDispatcher& dispatcher, TunnelState& state) {
  dispatcher.add("open_tunnel", [&state](const Json& args) -> Result<Json> {
    constexpr std::string_view command = "open_tunnel";
    auto host = stringArgument(args, "host", command);
    if (!host) return Result<Json>::failure(host.error());
    const auto localPort = portArgument(args, "localPort", command);
    if (!localPort) return Result<Json>::failure(localPort.error());
    const auto remotePort = portArgument(args, "remotePort", command);
    if (!remotePort) return Result<Json>::failure(remotePort.error());
    return openTunnel(state, host.value(), localPort.value(), remotePort.value());
  });
  dispatcher.add("close_tunnel", [&state](const Json&) { return closeTunnel(state); });
  dispatcher.add("tunnel_alive",
                 [&state](const Json&) { return Result<Json>(Json(tunnelAlive(state))); });
}

}  // namespace orvalen
