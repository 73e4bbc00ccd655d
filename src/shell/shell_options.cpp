#include "shell/shell_options.hpp"

#include <string_view>

namespace orvalen {

ShellOptions parseShellOptions(int argc, const char* const* argv, const char* developmentVariable) {
  ShellOptions options;
  if (argc > 0 && argv[0] != nullptr) options.executable = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--automation") options.automation = true;
    options.arguments.emplace_back(argument);
  }
  options.development =
      developmentVariable != nullptr && std::string_view(developmentVariable) == "1";
  return options;
}

}  // namespace orvalen
