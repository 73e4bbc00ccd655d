#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace orvalen {

// How a Windows installer runs: with its basic interface, without any, or showing
// progress only.
enum class InstallMode { BasicUi, Quiet, Passive };

// The configuration's "installMode" value: "basicUi", "quiet" or "passive".
Result<InstallMode> parseInstallMode(std::string_view text);

// One forwarded argument for an NSIS installer's command line: in double quotes when
// empty or holding a space, tab or "/", backslashes escaped before quotes.
std::string quoteForNsis(std::string_view argument);

// One forwarded argument inside msiexec's LAUNCHAPPARGS="...", where a double quote
// is written as two (and the argument itself is in doubled quotes).
std::string quoteForMsi(std::string_view argument);

// The parameters of an NSIS installer: the mode's switches, "/UPDATE", "/ARGS", the
// forwarded arguments quoted, then the configured installer arguments as they are.
std::vector<std::string> nsisParameters(InstallMode mode,
                                        const std::vector<std::string>& forwardedArguments,
                                        const std::vector<std::string>& installerArguments);

// The parameters of msiexec for the MSI at `msiPath`.
std::vector<std::string> msiParameters(InstallMode mode, std::string_view msiPath,
                                       const std::vector<std::string>& forwardedArguments,
                                       const std::vector<std::string>& installerArguments);

// The parameters as one line, joined by single spaces.
std::string joinParameters(const std::vector<std::string>& parameters);

}  // namespace orvalen
