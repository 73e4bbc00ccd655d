/*
 * Exercises the host check after listenOn, with an ordinary port, with port 80 and through the
 * refusal text. Each test builds its own guard, so no accepted list carries over.
 */
#include "http/host_guard.hpp"

#include <gtest/gtest.h>

namespace sorterra {
namespace {

TEST(HostGuard, AcceptsOnlyItsOwnLoopbackAddressAndPort) {
  HostGuard guard({"127.0.0.1:18800"});
  guard.listenOn(8800);
  const struct {
    const char* host;
    bool accepted;
  } cases[] = {
      {"127.0.0.1:8800", true},
      {"localhost:8800", true},
      {"LocalHost:8800", true},
      {"[::1]:8800", true},
      {"127.0.0.1:18800", true},  // the forward named in the settings
      {"localhost:18800", false},
      {"attacker.example:8800", false},
      {"127.0.0.1.attacker.example:8800", false},
      {"localhost.:8800", false},
      {"127.0.0.1:8801", false},
      {"127.0.0.1:88000", false},
      {"127.0.0.1", false},
      {"localhost", false},
      {"127.0.0.2:8800", false},
      {"0.0.0.0:8800", false},
      {"[::ffff:127.0.0.1]:8800", false},
      {"127.0.0.1:8800 ", false},
      {"127.0.0.1:8800,attacker.example", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(guard.accepts(c.host), c.accepted) << c.host;
}

TEST(HostGuard, PortEightyMayBeLeftOut) {
  HostGuard guard;
  guard.listenOn(80);
  // Port 80 accepts both spellings, with and without the port.
  for (const char* host : {"127.0.0.1", "localhost", "[::1]", "127.0.0.1:80"}) {
    EXPECT_TRUE(guard.accepts(host)) << host;
  }
  EXPECT_FALSE(guard.accepts("attacker.example"));
}

TEST(HostGuard, TheRefusalNamesTheAddressToUse) {
  HostGuard guard;
  guard.listenOn(8800);
  // Looks for the address alone, so the German wording around it may change.
  EXPECT_NE(guard.refusal().find("127.0.0.1:8800"), std::string::npos) << guard.refusal();
}

}  // namespace
}  // namespace sorterra
