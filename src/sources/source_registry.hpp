#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json.hpp"
#include "sources/source_file.hpp"

namespace orvalen {

// Bounds that keep the registry's file small whatever the user does: beyond them the
// oldest versions are forgotten first, and their units simply offer no "Quelle öffnen".
inline constexpr std::size_t kMaxSourceFiles = 20000;
inline constexpr std::size_t kMaxUnitsPerSourceFile = 20000;

// The ingested file versions of this machine, in memory. Not synchronised: its owner
// holds the lock.
class SourceRegistry {
 public:
  // The registry as stored (sourceFileJson records); damaged records are left out.
  static SourceRegistry fromJson(const Json& records);
  Json toJson() const;

  // The entry of this version of the file at `path`: the latest one of that path with
  // the same stamp, else a new entry under `newId`.
  const SourceFile& add(const std::filesystem::path& path, const FileStamp& stamp,
                        FileOrigin origin, const std::string& folder, const std::string& newId,
                        std::int64_t now);

  const SourceFile* find(const std::string& id) const;
  // The entry a committed unit came from.
  const SourceFile* findByUnit(const std::string& unitId) const;
  // Every entry of the path, oldest first.
  std::vector<const SourceFile*> versionsOf(const std::filesystem::path& path) const;

  void setDigest(const std::string& id, const std::string& digest);
  // Takes the stamp the file has now, for an entry whose content proved the same.
  void setStamp(const std::string& id, const FileStamp& stamp);
  // Notes the units as coming from the entry (a unit belongs to one entry, the last named).
  void attachUnits(const std::string& id, const std::vector<std::string>& units);

  std::size_t size() const { return byId_.size(); }

 private:
  void forgetOldest();
  void insert(SourceFile file);

  std::unordered_map<std::string, SourceFile> byId_;
  std::unordered_map<std::string, std::vector<std::string>> idsByPath_;  // oldest first
  std::unordered_map<std::string, std::string> idByUnit_;
};

}  // namespace orvalen
