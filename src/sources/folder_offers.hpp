#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sources/folder_scan.hpp"
#include "sources/source_registry.hpp"

namespace orvalen {

// A file of a watched folder that the ingest view offers: new to this machine's
// ingest, or changed since every version that was ingested.
struct FolderOffer {
  ScannedFile file;
  bool changed = false;
};

// What the registry knows of a scanned file, taken while its owner holds the lock.
struct OfferCandidate {
  ScannedFile file;
  bool ingested = false;   // some version was ingested
  bool sameStamp = false;  // a version had this very stamp: unchanged, nothing to read
  struct Version {
    std::string id;
    std::string digest;  // empty while unknown
  };
  std::vector<Version> versions;
};

std::vector<OfferCandidate> offerCandidates(const FolderScan& scan, const SourceRegistry& registry);

// The offers among the candidates. Only a file whose stamp differs from every ingested
// version is read (`digestOf`, nothing when it cannot be read): when its content equals
// a version's, it is unchanged after all, and `sameContent` gets that version's id
// with the file's stamp, so that the next look needs no reading.
using DigestOf = std::function<std::optional<std::string>(const ScannedFile&)>;
std::vector<FolderOffer> decideOffers(const std::vector<OfferCandidate>& candidates,
                                      const DigestOf& digestOf,
                                      std::vector<std::pair<std::string, FileStamp>>& sameContent);

}  // namespace orvalen
