/*
 * Checks the probe against a real listening socket and then against the same port once that socket
 * is closed.
 */
#include "sys/port_probe.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "sys/unique_fd.hpp"

namespace sorterra {
namespace {

TEST(LoopbackPortAccepts, TellsAListeningPortFromAClosedOne) {
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_TRUE(listener.valid());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the kernel picks a free one, and `getsockname` reads it back.
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener.get(), 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  const auto port = ntohs(address.sin_port);

  // Nobody calls `accept`: the kernel completes the handshake for a listening socket by itself.
  EXPECT_TRUE(loopbackPortAccepts(port, std::chrono::milliseconds(1000)));
  listener.reset();
  EXPECT_FALSE(loopbackPortAccepts(port, std::chrono::milliseconds(1000)));
}

}  // namespace
}  // namespace sorterra
