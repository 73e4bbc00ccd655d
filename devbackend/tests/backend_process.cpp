/*
 * Starts the sorterra-dev binary in a temporary folder and takes its port from the first line it
 * prints, since with --port 0 the system chooses it. The constructor throws when that line holds
 * no address, so a constructed object has a port.
 */
#include "tests/backend_process.hpp"

#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>

#include "tests/running_backend.hpp"

namespace sorterra::testing {

BackendProcess::BackendProcess(const std::vector<std::string>& args,
                               const std::vector<std::string>& environment) {
  std::vector<std::string> all_args = {"--port", "0", "--data", (work_.path() / "daten").string()};
  all_args.insert(all_args.end(), args.begin(), args.end());
  std::vector<std::string> all_environment = {std::string("SORTERRA_TOKENS=") + kTestToken};
  all_environment.insert(all_environment.end(), environment.begin(), environment.end());
  process_ =
      std::make_unique<ChildProcess>(SORTERRA_DEV_BINARY, all_args, all_environment, work_.path());
  std::smatch match;
  const std::string first = process_->readLine();
  if (!std::regex_search(first, match, std::regex(R"(127\.0\.0\.1:(\d+))"))) {
    throw std::runtime_error("sorterra-dev did not start: " + first);
  }
  port_ = std::stoi(match[1]);
}

std::uint64_t BackendProcess::peakRss() const {
  std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel gives this value in units of 1024 bytes: "VmHWM: 20480 kB" becomes 20971520.
    // stoull skips the blanks and stops at the unit.
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace sorterra::testing
