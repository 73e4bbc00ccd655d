/*
 * Checks Host headers against a list of complete "name:port" strings. The list stays empty until
 * listenOn fills it, so accepts refuses every host before that.
 */
#include "http/host_guard.hpp"

#include <algorithm>

#include "text/blocks.hpp"
#include "text/utf8.hpp"

namespace sorterra {
namespace {

constexpr int kDefaultHttpPort = 80;

}  // namespace

HostGuard::HostGuard(std::vector<std::string> extra_hosts) {
  // Normalised once here, because accepts lowercases the incoming value and compares exactly.
  for (const std::string& host : extra_hosts) extra_.push_back(lowerUtf8(trimBlanks(host)));
}

void HostGuard::listenOn(int port) {
  port_ = port;
  const std::string suffix = ":" + std::to_string(port);
  // Assigning replaces the whole list, so a repeated call drops the previous port; the extra hosts
  // are therefore appended again below.
  accepted_ = {"127.0.0.1" + suffix, "localhost" + suffix, "[::1]" + suffix};
  // Without a port the Host header names port 80.
  if (port == kDefaultHttpPort)
    accepted_.insert(accepted_.end(), {"127.0.0.1", "localhost", "[::1]"});
  accepted_.insert(accepted_.end(), extra_.begin(), extra_.end());
}

bool HostGuard::accepts(std::string_view host) const {
  const std::string wanted = lowerUtf8(host);
  return std::find(accepted_.begin(), accepted_.end(), wanted) != accepted_.end();
}

std::string HostGuard::refusal() const {
  return "Anfrage abgelehnt: sorterra-dev beantwortet nur Anfragen an 127.0.0.1:" +
         std::to_string(port_) +
         " (oder localhost, [::1] mit diesem Port); der Host-Header nennt eine andere Adresse.";
}

}  // namespace sorterra
