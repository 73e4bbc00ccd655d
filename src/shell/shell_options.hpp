#pragma once

#include <string>
#include <vector>

namespace orvalen {

// How this run of the host was started.
struct ShellOptions {
  bool automation = false;             // --automation: a WebDriver session may drive the window
  bool development = false;            // ORVALEN_DEV=1: the page comes from the development server
  std::string executable;              // argv[0]
  std::vector<std::string> arguments;  // everything after argv[0], for a restart
};

// `developmentVariable` is the value of ORVALEN_DEV, or null when unset.
ShellOptions parseShellOptions(int argc, const char* const* argv, const char* developmentVariable);

}  // namespace orvalen
