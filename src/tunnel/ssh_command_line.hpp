#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalen {

// The program that a tunnel runs, looked up on PATH.
inline constexpr const char* kSshProgram = "ssh";

// "18800:127.0.0.1:8800": the local port leads to the remote port on the server's own
// loopback interface.
std::string forwardArgument(std::uint16_t localPort, std::uint16_t remotePort);

// No remote shell, give up connecting after 12 s, and end by itself when the forward
// cannot be set up: then a dead tunnel shows up as an ended child.
std::vector<std::string> sshArguments(const std::string& host, std::uint16_t localPort,
                                      std::uint16_t remotePort);

}  // namespace orvalen
