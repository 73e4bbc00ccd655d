/*
 * Builds the options from the arguments and environment values it is handed, without reading the
 * environment itself. Each loosening switch is combined with testHooks, so none can be on without
 * it.
 */
#include "shell/shell_options.hpp"

#include <string_view>

namespace orvalen {
namespace {

bool switchedOn(const char* value) {
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

ShellOptions parseShellOptions(int argc, const char* const* argv,
                               const ShellEnvironment& environment, bool testHooks) {
  ShellOptions options;
  if (argc > 0 && argv[0] != nullptr) options.executable = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation") options.automation = testHooks;
    // The automation switch is kept here too, so the list stays complete.
    options.arguments.emplace_back(argument);
  }
  options.development = testHooks && switchedOn(environment.development);
  options.foreignPagesAllowed = testHooks && switchedOn(environment.foreignPages);
  options.pageConsoleShown = testHooks && switchedOn(environment.console);
  return options;
}

}  // namespace orvalen
