#pragma once

#include <string>

namespace orvalen {

// Who is asking for updates: fills the manifest address's placeholders and picks the
// manifest's platform entry.
struct UpdateIdentity {
  std::string currentVersion;  // the running copy's version, e.g. "0.1.1"
  std::string appName;         // "Orvalen Studio": names the temporary files
  std::string os;              // "linux", "windows"
  std::string arch;            // "x86_64"
  std::string packageKind;  // how this copy was distributed: "deb", "msi", "nsis"; empty: unknown
  std::string identifier;   // "com.orvalen.studio": the program a signed package must name
};

}  // namespace orvalen
