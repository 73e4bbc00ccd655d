/*
 * Builds the parameters that start an NSIS installer or msiexec for an update. The mode picks the
 * interface switches, and the forwarded arguments are quoted one by one by the rules of the
 * program that reads them. nsisParameters passes them on as separate parameters, while
 * msiParameters joins them into the single LAUNCHAPPARGS property. The installer arguments go in
 * unquoted in both, so they must arrive ready for the command line.
 */
#include "updater/windows_installer_args.hpp"

namespace orvalen {
namespace {

// Only the input is scanned, so a replacement that itself holds `from`, such as the four quotes
// that quoteForMsi puts for one, is not replaced again.
std::string replaceAll(std::string_view text, char from, std::string_view to) {
  std::string result;
  for (const char c : text) {
    if (c == from) {
      result += to;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

Result<InstallMode> parseInstallMode(std::string_view text) {
  if (text == "passive") return InstallMode::Passive;
  if (text == "quiet") return InstallMode::Quiet;
  if (text == "basicUi") return InstallMode::BasicUi;
  return Result<InstallMode>::failure(
      ErrorKind::InvalidArgument,
      "unknown installMode \"" + std::string(text) + "\" (expected basicUi, quiet or passive)");
}

std::string quoteForNsis(std::string_view argument) {
  const bool enclose = argument.empty() || argument.find_first_of(" \t/") != std::string_view::npos;
  std::string quoted;
  if (enclose) quoted += '"';
  // Backslashes are held back until the next character shows what they mean: before an ordinary
  // character they stay as they are, before a quote they count double. So a\"b, with one
  // backslash, becomes a\\\"b, with 1 * 2 + 1 = 3.
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote escape it: double them and add one for the quote.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  if (enclose) {
    // Trailing backslashes would escape the closing quote.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
  } else {
    quoted.append(backslashes, '\\');
  }
  return quoted;
}

std::string quoteForMsi(std::string_view argument) {
  // Each pair stands for one quote inside LAUNCHAPPARGS="...", so these four leave "", an empty
  // argument that keeps its place.
  if (argument.empty()) return "\"\"\"\"";
  if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
  const std::string escaped = replaceAll(argument, '"', "\"\"\"\"");
  const std::size_t equals = escaped.find('=');
  // --name=a b becomes --name=""a b"", split at the first "=" so that a further one stays in the
  // value.
  if (escaped.starts_with('-') && equals != std::string::npos) {
    // --name=value: only the value is quoted, so the option name stays readable.
    return escaped.substr(0, equals) + "=\"\"" + escaped.substr(equals + 1) + "\"\"";
  }
  return "\"\"" + escaped + "\"\"";
}

std::vector<std::string> nsisParameters(InstallMode mode,
                                        const std::vector<std::string>& forwardedArguments,
                                        const std::vector<std::string>& installerArguments) {
  std::vector<std::string> parameters;
  switch (mode) {
    case InstallMode::Passive:
      parameters = {"/P", "/R"};
      break;
    case InstallMode::Quiet:
      parameters = {"/S", "/R"};
      break;
    case InstallMode::BasicUi:
      break;
  }
  parameters.push_back("/UPDATE");
  parameters.push_back("/ARGS");
  for (const std::string& argument : forwardedArguments) {
    parameters.push_back(quoteForNsis(argument));
  }
  parameters.insert(parameters.end(), installerArguments.begin(), installerArguments.end());
  return parameters;
}

std::vector<std::string> msiParameters(InstallMode mode, std::string_view msiPath,
                                       const std::vector<std::string>& forwardedArguments,
                                       const std::vector<std::string>& installerArguments) {
  // The path gets plain quotes without escaping, because a Windows file name cannot hold a double
  // quote.
  std::vector<std::string> parameters = {"/i", "\"" + std::string(msiPath) + "\""};
  switch (mode) {
    case InstallMode::Passive:
      parameters.push_back("/passive");
      break;
    case InstallMode::Quiet:
      parameters.push_back("/quiet");
      break;
    case InstallMode::BasicUi:
      parameters.push_back("/qb+");
      break;
  }
  parameters.push_back("/promptrestart");
  parameters.insert(parameters.end(), installerArguments.begin(), installerArguments.end());
  parameters.push_back("AUTOLAUNCHAPP=True");
  std::vector<std::string> quoted;
  for (const std::string& argument : forwardedArguments) quoted.push_back(quoteForMsi(argument));
  parameters.push_back("LAUNCHAPPARGS=\"" + joinParameters(quoted) + "\"");
  return parameters;
}

// Adds no quotes: a parameter with a space must already carry its own, or it would be read as two.
std::string joinParameters(const std::vector<std::string>& parameters) {
  std::string line;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) line += ' ';
    line += parameters[i];
  }
  return line;
}

}  // namespace orvalen
