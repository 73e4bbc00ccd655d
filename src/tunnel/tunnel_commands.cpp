#include "tunnel/tunnel_commands.hpp"

#include <cstdint>
#include <string>

#include "core/command_args.hpp"
#include "tunnel/ssh_command_line.hpp"

#ifdef _WIN32
#include "platform/program_folder.hpp"
#endif

namespace orvalen {
namespace {

Result<Json> openTunnel(TunnelState& state, const std::string& host, std::uint16_t localPort,
                        std::uint16_t remotePort) {
  // ssh would read a leading dash as an option ("-oProxyCommand=..." runs a command).
  if (host.empty() || host.front() == '-') {
    return Result<Json>::failure(ErrorKind::InvalidArgument,
                                 "Ungültiges SSH-Ziel: \"" + host + "\"");
  }
  auto guard = ORVALEN_TRY(state.lock());
  TunnelState::Slot& slot = guard.slot();

  // One tunnel at a time: a running one stays, whatever this call asked for.
  if (slot && slot->isRunning()) return Json(nullptr);

  auto child = ChildProcess::spawn(kSshProgram, sshArguments(host, localPort, remotePort));
  if (!child) {
    return Result<Json>::failure(child.kind(),
                                 "ssh konnte nicht gestartet werden: " + child.error());
  }
  // An ended predecessor is only forgotten, never stopped.
  slot = std::move(child).value();
  return Json(nullptr);
}

Result<Json> closeTunnel(TunnelState& state) {
  auto guard = ORVALEN_TRY(state.lock());
  TunnelState::Slot& slot = guard.slot();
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

// How the user opens the forward by hand: on Windows with the script that the
// installers put beside the program, elsewhere with the ssh command itself.
Json tunnelHint() {
#ifdef _WIN32
  return {{"platform", "windows"}, {"script", programFolder() + "\\" + kTunnelScript}};
#else
  return {{"platform", "linux"}};
#endif
}

}  // namespace

std::vector<Command> tunnelCommands(TunnelState& state) {
  return {
      {"open_tunnel",
       {required("host", ArgumentKind::Text), required("localPort", ArgumentKind::Port),
        required("remotePort", ArgumentKind::Port)},
       Grant::ApplicationPage,
       answerAtOnce([&state](const Json& args) {
         return openTunnel(state, args.at("host").get<std::string>(),
                           static_cast<std::uint16_t>(*wholeNumber(args.at("localPort"))),
                           static_cast<std::uint16_t>(*wholeNumber(args.at("remotePort"))));
       })},
      {"close_tunnel", {}, Grant::ApplicationPage, answerAtOnce([&state](const Json&) {
         return closeTunnel(state);
       })},
      {"tunnel_alive", {}, Grant::ApplicationPage, answerAtOnce([&state](const Json&) {
         return Result<Json>(Json(tunnelAlive(state)));
       })},
      {"tunnel_hint", {}, Grant::ApplicationPage, answerAtOnce([](const Json&) {
         return Result<Json>(tunnelHint());
       })},
  };
}

}  // namespace orvalen
