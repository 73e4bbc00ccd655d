/*
 * Describes a Windows copy to the updater; only the version and the package kind vary.
 */
#include "app/copy_identity.hpp"

#include "app/application_config.hpp"

#include "app/win32/package_mark.hpp"

namespace orvalen {

UpdateIdentity copyIdentity(std::string version) {
  // Taken by value, so the string can be moved.
  return {.currentVersion = std::move(version),
          .appName = "Orvalen Studio",
          .os = "windows",
          .arch = "x86_64",
          .packageKind = packageKindMark(),
          .identifier = kApplicationIdentifier};
}

}  // namespace orvalen
