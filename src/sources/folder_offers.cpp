/*
 * Works out in two steps which scanned files to offer. offerCandidates copies what the registry
 * knows of each file, and decideOffers then judges by those copies alone, so the slow reading of
 * contents needs no access to the registry.
 */
#include "sources/folder_offers.hpp"

#include <algorithm>

namespace orvalen {

std::vector<OfferCandidate> offerCandidates(const FolderScan& scan,
                                            const SourceRegistry& registry) {
  std::vector<OfferCandidate> candidates;
  candidates.reserve(scan.files.size());
  for (const ScannedFile& file : scan.files) {
    OfferCandidate candidate{file, false, false, {}};
    for (const SourceFile* version : registry.versionsOf(file.path)) {
      candidate.ingested = true;
      // A match with one version is enough, even an older one, so a file put back with an earlier
      // stamp counts as unchanged.
      if (version->stamp == file.stamp) candidate.sameStamp = true;
      candidate.versions.push_back({version->id, version->digest});
    }
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

std::vector<FolderOffer> decideOffers(const std::vector<OfferCandidate>& candidates,
                                      const DigestOf& digestOf,
                                      std::vector<std::pair<std::string, FileStamp>>& sameContent) {
  std::vector<FolderOffer> offers;
  for (const OfferCandidate& candidate : candidates) {
    if (!candidate.ingested) {
      offers.push_back({candidate.file, false});
      continue;
    }
    if (candidate.sameStamp) continue;
    // Without a known digest there is nothing to compare with, so the file is offered as changed
    // without being read.
    const bool anyDigest =
        std::any_of(candidate.versions.begin(), candidate.versions.end(),
                    [](const OfferCandidate::Version& version) { return !version.digest.empty(); });
    if (anyDigest) {
      const std::optional<std::string> digest = digestOf(candidate.file);
      if (!digest) continue;  // unreadable right now; the next look tries again
      // The search runs from the back, so when several versions share the digest, the last one
      // listed gets the new stamp.
      const auto same = std::find_if(
          candidate.versions.rbegin(), candidate.versions.rend(),
          [&digest](const OfferCandidate::Version& version) { return version.digest == *digest; });
      if (same != candidate.versions.rend()) {
        sameContent.emplace_back(same->id, candidate.file.stamp);
        continue;
      }
    }
    // Reached when no digest is known or none matches, as with a stored "d-old" against a computed
    // "d-new".
    offers.push_back({candidate.file, true});
  }
  return offers;
}

}  // namespace orvalen
