#pragma once

#include <string>
#include <vector>

namespace orvalen {

// How this run of the host was started.
struct ShellOptions {
  bool automation = false;             // --automation: a WebDriver session may drive the window
  bool development = false;            // ORVALEN_DEV=1: the page comes from the development server
  bool foreignPagesAllowed = false;    // ORVALEN_TEST_FOREIGN_PAGES=1: no navigation policy
  bool pageConsoleShown = false;       // ORVALEN_TEST_CONSOLE=1: the page's console on stderr (GTK)
  std::string executable;              // argv[0]
  std::vector<std::string> arguments;  // everything after argv[0], for a restart
};

// The environment variables that the test and development variant reads; each is the
// variable's value, or null when unset.
struct ShellEnvironment {
  const char* development = nullptr;   // ORVALEN_DEV
  const char* foreignPages = nullptr;  // ORVALEN_TEST_FOREIGN_PAGES
  const char* console = nullptr;       // ORVALEN_TEST_CONSOLE
};

// `testHooks` is a property of the build variant: the shipped program passes false and
// so has no switch that loosens the window (the arguments are still kept for a restart).
ShellOptions parseShellOptions(int argc, const char* const* argv,
                               const ShellEnvironment& environment, bool testHooks);

}  // namespace orvalen
