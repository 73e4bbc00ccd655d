/*
 * Asks the configured endpoints in turn for an update manifest and decides whether its release is
 * offered to this copy. Failures of single endpoints are remembered while the loop goes on, and
 * the first readable manifest ends it. Only then are the package for this platform chosen and the
 * versions' order applied. An empty optional is a successful answer meaning that there is nothing
 * to install.
 */
#include "updater/update_check.hpp"

#include "updater/update_url.hpp"

namespace orvalen {
namespace {

std::string tooLargeText(const UpdaterLimits& limits) {
  return "Die Update-Beschreibung ist größer als " + std::to_string(limits.manifestBytes / 1024) +
         " KiB und wurde verworfen.";
}

}  // namespace

std::string updaterUserAgent(const UpdateIdentity& identity) {
  return "orvalen-studio-updater/" + identity.currentVersion;
}

Result<std::optional<FoundUpdate>> checkForUpdate(const std::vector<std::string>& endpoints,
                                                  const UpdateIdentity& identity,
                                                  const CheckOptions& options,
                                                  const std::string& caFile,
                                                  const std::atomic<bool>* stop,
                                                  const UpdaterLimits& limits) {
  using Answer = Result<std::optional<FoundUpdate>>;
  // Parsed before any request, since without a valid own version no manifest could be judged.
  const auto current = parseSemVer(identity.currentVersion);
  if (!current) {
    return Answer::failure(ErrorKind::Internal,
                           "Die eigene Version ist ungültig: " + current.error());
  }

  if (endpoints.empty())
    return Answer::failure(ErrorKind::InvalidArgument, "Es ist keine Update-Adresse eingerichtet.");

  const HttpOptions http{
      .headers = options.headers,
      .accept = "application/json",
      .userAgent = updaterUserAgent(identity),
      .timeout = requestDeadline(options.timeout, limits.manifestWhole),
      .connectTimeout = limits.connect,
      .firstByteTimeout = limits.firstByte,
      .stallTimeout = limits.stall,
      .proxy = options.proxy,
      .caFile = caFile,
      .stop = stop,
  };
  // Holds the latest failure. Statuses outside 200 to 299 do not touch it, so an unreachable first
  // server is still reported after a 404 from the second.
  std::optional<Failure> remembered;
  std::optional<UpdateManifest> manifest;
  for (const std::string& endpoint : endpoints) {
    const std::string url = fillPlaceholders(endpoint, identity, options.target);
    // Checked after filling in, because the inserted values can spoil an address. A bad one ends
    // the whole check, even if later endpoints would answer.
    if (!isValidUrl(url)) {
      return Answer::failure(ErrorKind::InvalidArgument,
                             "Die Update-Adresse \"" + url + "\" ist keine gültige URL.");
    }
    std::string body;
    bool tooLarge = false;
    // Read no further than a manifest may be: nothing is parsed from a cut one.
    const auto head = httpGet(url, http, [&](const ResponseHead&, std::string_view piece) {
      // Counted before appending, so `body` never grows beyond the limit.
      tooLarge = body.size() + piece.size() > limits.manifestBytes;
      if (tooLarge) return Status::failure(ErrorKind::TooLarge, tooLargeText(limits));
      body.append(piece);
      return success();
    });
    // Looked at before `head`, so that an oversized manifest is reported by its size and not as an
    // unreachable server.
    if (tooLarge) {
      remembered = Failure{ErrorKind::TooLarge, tooLargeText(limits)};
      continue;
    }
    if (!head) {
      remembered = Failure{head.kind(), "Der Update-Server ist nicht erreichbar: " + head.error()};
      continue;
    }
    const long status = head.value().status;
    // 204: the server says there is nothing for this copy; no need to ask further.
    if (status == 204) return std::optional<FoundUpdate>();
    // Leaves no failure behind; if no endpoint does better, the check ends with NotFound.
    if (status < 200 || status > 299) continue;
    auto parsed = readUpdateManifest(body);
    if (!parsed) {
      remembered =
          Failure{parsed.kind(), "Die Update-Beschreibung ist ungültig: " + parsed.error()};
      continue;
    }
    // Without this, a failure of an earlier endpoint would be returned below despite the good
    // manifest.
    remembered.reset();
    manifest = std::move(parsed).value();
    break;
  }
  if (remembered) return std::move(*remembered);
  if (!manifest) {
    return Answer::failure(ErrorKind::NotFound,
                           "Auf dem Update-Server wurde keine gültige Version gefunden.");
  }

  const auto order = compareVersions(manifest->version, current.value());
  // An equal version is not offered in either mode. Build metadata takes part in the order, so
  // 0.1.1+1 is newer than 0.1.1.
  const bool offered = options.allowDowngrades ? order != 0 : order > 0;
  // The platform is chosen first, so that a manifest without this platform fails the
  // check even for an older release.
  auto package = ORVALEN_TRY(choosePlatform(*manifest, platformKeys(identity, options.target)));
  if (!offered) return std::optional<FoundUpdate>();
  return std::optional<FoundUpdate>(FoundUpdate{std::move(manifest).value(), std::move(package)});
}

}  // namespace orvalen
