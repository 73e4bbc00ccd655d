/*
 * Turns a signature's trusted comment into a SignedRelease and holds that against the copy about
 * to install it. readSignedRelease picks out four fields and brings the version into canonical
 * form, which lets checkSignedRelease compare it as plain text with the offered one. Neither
 * function verifies a signature, so the comment must have been verified before it gets here. Every
 * refusal carries ErrorKind::Refused.
 */
#include "updater/signed_release.hpp"

#include <optional>

#include "updater/semver.hpp"

namespace orvalen {
namespace {

constexpr std::string_view kRefused = ": es wird nicht installiert.";

// The value of the one field `name`; a field given twice is refused, since either
// could be the one meant.
Result<std::optional<std::string_view>> field(std::string_view comment, std::string_view name) {
  std::optional<std::string_view> found;
  std::size_t start = 0;
  // Each round skips blanks and tabs to the next word; a comment that is empty or has only blanks
  // left ends the loop.
  while ((start = comment.find_first_not_of(" \t", start)) != std::string_view::npos) {
    // The last word has no blank after it, so npos is brought down to the end of the comment.
    const std::size_t end = std::min(comment.find_first_of(" \t", start), comment.size());
    const std::string_view word = comment.substr(start, end - start);
    // The name must start the word and be followed directly by the colon, so "myversion:0.2.0"
    // does not count as "version". The size test comes first and keeps the index below in range.
    if (word.size() > name.size() && word.substr(0, name.size()) == name &&
        word[name.size()] == ':') {
      if (found) {
        return Failure{ErrorKind::Refused, "Die Signatur des Updates nennt \"" + std::string(name) +
                                               "\" zweimal" + std::string(kRefused)};
      }
      // The value may be empty, as in "kind:", and still counts as given. It points into
      // `comment`.
      found = word.substr(name.size() + 1);
    }
    start = end;
  }
  return found;
}

}  // namespace

Result<SignedRelease> readSignedRelease(std::string_view trustedComment) {
  const auto version = ORVALEN_TRY(field(trustedComment, "version"));
  const auto kind = ORVALEN_TRY(field(trustedComment, "kind"));
  const auto app = ORVALEN_TRY(field(trustedComment, "app"));
  const auto arch = ORVALEN_TRY(field(trustedComment, "arch"));
  if (!version || !kind || !app || !arch) {
    return Failure{ErrorKind::Refused,
                   "Die Signatur des Updates nennt nicht Version, Pakettyp, Programm und "
                   "Architektur (vertrauenswürdiger Kommentar \"version:… kind:… app:… "
                   "arch:…\")" +
                       std::string(kRefused)};
  }
  // Leading "v"s are dropped as in the manifest.
  std::string_view text = *version;
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  const auto parsed = parseSemVer(text);
  if (!parsed) {
    return Failure{ErrorKind::Refused, "Die Signatur des Updates nennt keine gültige Version (\"" +
                                           std::string(*version) + "\")" + std::string(kRefused)};
  }
  // Stores the version as rewritten by toString, so "v0.2.0" becomes "0.2.0".
  return SignedRelease{toString(parsed.value()), std::string(*kind), std::string(*app),
                       std::string(*arch)};
}

// The first mismatch decides the message, so the order of the checks determines what the user
// reads when several values differ.
Status checkSignedRelease(const SignedRelease& release, const InstallingCopy& copy) {
  if (release.app != copy.app) {
    return Failure{ErrorKind::Refused, "Das Paket ist laut seiner Signatur für das Programm \"" +
                                           release.app + "\", nicht für \"" + copy.app + "\"" +
                                           std::string(kRefused)};
  }
  if (release.arch != copy.arch) {
    return Failure{ErrorKind::Refused, "Das Paket ist laut seiner Signatur für die Architektur \"" +
                                           release.arch + "\", diese Installation läuft auf \"" +
                                           copy.arch + "\"" + std::string(kRefused)};
  }
  // A text comparison, so both sides must be canonical. Build metadata counts: "0.1.1+1" is not
  // "0.1.1".
  if (release.version != copy.offered) {
    return Failure{ErrorKind::Refused, "Das Paket ist laut seiner Signatur Version " +
                                           release.version + ", angeboten wurde " + copy.offered +
                                           std::string(kRefused)};
  }
  const auto signedVersion = parseSemVer(release.version);
  const auto current = parseSemVer(copy.running);
  // Equal versions are refused too, and so is a version on either side that does not parse.
  if (!signedVersion || !current || compareVersions(signedVersion.value(), current.value()) <= 0) {
    return Failure{ErrorKind::Refused, "Das Paket ist laut seiner Signatur Version " +
                                           release.version +
                                           " und nicht neuer als die laufende Version " +
                                           copy.running + std::string(kRefused)};
  }
  // Has to come before the comparison of kinds: a signature with an empty "kind:" would otherwise
  // equal a copy whose kind is unknown.
  if (copy.kind.empty()) {
    return Failure{ErrorKind::Refused,
                   "Diese Installation kennt ihren Pakettyp nicht" + std::string(kRefused)};
  }
  if (release.kind != copy.kind) {
    return Failure{ErrorKind::Refused, "Das Paket ist laut seiner Signatur vom Typ \"" +
                                           release.kind + "\", diese Installation vom Typ \"" +
                                           copy.kind + "\"" + std::string(kRefused)};
  }
  return success();
}

}  // namespace orvalen
