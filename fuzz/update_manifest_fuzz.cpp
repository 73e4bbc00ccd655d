// Update manifests as an update server answers them: JSON text, read the way the
// update check reads it.
#include <cstdint>

#include "fuzz_check.hpp"
#include "updater/rfc3339.hpp"
#include "updater/update_manifest.hpp"
#include "updater/update_url.hpp"

using orvalen::fuzz::check;

// An input the parser refuses ends the run early, but only after its error has been seen to carry
// a reason. An accepted manifest goes on to the checks on its packages, version and date.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto manifest = orvalen::readUpdateManifest(orvalen::fuzz::asText(data, size));
  if (!manifest) {
    check(!manifest.error().empty(), "a refused manifest without a reason");
    return 0;
  }
  const orvalen::UpdateManifest& m = manifest.value();
  // With two booleans, != is an exclusive or: a manifest with both kinds of package fails here
  // just as one with neither.
  check(m.platforms.has_value() != m.everyPlatform.has_value(),
        "not exactly one of per-platform and common package");
  check(orvalen::parseSemVer(orvalen::toString(m.version)).ok(),
        "the version does not read back from its own text");
  if (m.date) {
    // Normalising must be idempotent: a date already in normal form has to come back unchanged,
    // character for character.
    const auto again = orvalen::normaliseRfc3339(*m.date);
    check(again.ok() && again.value() == *m.date, "the normalised date is not in normal form");
  }
  // The page receives the manifest as it came.
  static_cast<void>(m.raw.dump());

  const orvalen::UpdateIdentity identity{"0.1.1", "Orvalen Studio",    "linux", "x86_64",
                                         "deb",   "com.orvalen.studio"};
  // The same manifest is matched twice, without a target and with "linux" given explicitly.
  // Finding no package is a valid outcome.
  for (const auto& target : {std::optional<std::string>(), std::optional<std::string>("linux")}) {
    const auto chosen = orvalen::choosePlatform(m, orvalen::platformKeys(identity, target));
    if (chosen) check(orvalen::isValidUrl(chosen.value().url), "a package without a valid URL");
  }
  return 0;
}
