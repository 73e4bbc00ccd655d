#include "app/copy_identity.hpp"

#include "app/application_config.hpp"

namespace orvalen {

// The Linux build ships as a Debian package only.
UpdateIdentity copyIdentity(std::string version) {
  return {.currentVersion = std::move(version),
          .appName = "Orvalen Studio",
          .os = "linux",
          .arch = "x86_64",
          .packageKind = "deb",
          .identifier = kApplicationIdentifier};
}

}  // namespace orvalen
