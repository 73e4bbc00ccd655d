#include "tests/backend_process.hpp"

#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>

#include "tests/running_backend.hpp"

namespace sorterra::testing {

BackendProcess::BackendProcess() {
  process_ = std::make_unique<ChildProcess>(
      SORTERRA_DEV_BINARY,
      std::vector<std::string>{"--port", "0", "--data", (work_.path() / "daten").string()},
      std::vector<std::string>{std::string("SORTERRA_TOKENS=") + kTestToken}, work_.path());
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
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

}  // namespace sorterra::testing
