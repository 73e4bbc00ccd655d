/*
 * Keeps file versions in three maps that must agree: versions by id, ids by path, and the owning
 * id of each unit. Lookups by path or unit yield an id, which then leads into `byId_`. Loading
 * uses the same insertion as adding, so the links are rebuilt and the bound holds for stored data
 * as well. Pointers and references handed out last until their entry is forgotten, because
 * unordered_map does not move its elements when it grows.
 */
#include "sources/source_registry.hpp"

#include <algorithm>

namespace orvalen {

SourceRegistry SourceRegistry::fromJson(const Json& records) {
  SourceRegistry registry;
  if (!records.is_array()) return registry;
  std::vector<SourceFile> files;
  for (const Json& record : records) {
    if (auto file = sourceFileFromJson(record)) files.push_back(std::move(*file));
  }
  // Versions of a path are kept oldest first, whatever order the file had.
  std::stable_sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) {
    return a.registered < b.registered;
  });
  for (SourceFile& file : files) {
    // The earliest copy of a repeated id wins. Inserting another would list the id twice by path
    // while emplace kept the first.
    if (registry.byId_.contains(file.id)) continue;
    if (registry.size() == kMaxSourceFiles) registry.forgetOldest();
    registry.insert(std::move(file));
  }
  return registry;
}

Json SourceRegistry::toJson() const {
  std::vector<const SourceFile*> files;
  files.reserve(byId_.size());
  for (const auto& [id, file] : byId_) files.push_back(&file);
  std::sort(files.begin(), files.end(), [](const SourceFile* a, const SourceFile* b) {
    // The id breaks ties, so equal contents are written in the same order although the map has
    // none.
    return a->registered != b->registered ? a->registered < b->registered : a->id < b->id;
  });
  Json records = Json::array();
  for (const SourceFile* file : files) records.push_back(sourceFileJson(*file));
  return records;
}

void SourceRegistry::insert(SourceFile file) {
  // Copied because `file` is moved from last. The id joins the end of its path's list, so
  // inserting by time keeps that list oldest first.
  const std::string id = file.id;
  idsByPath_[pathText(file.path)].push_back(id);
  for (const std::string& unit : file.units) idByUnit_[unit] = id;
  byId_.emplace(id, std::move(file));
}

const SourceFile& SourceRegistry::add(const std::filesystem::path& path, const FileStamp& stamp,
                                      FileOrigin origin, const std::string& folder,
                                      const std::string& newId, std::int64_t now) {
  const auto versions = versionsOf(path);
  // Searched newest first, because setStamp can leave two versions of a path with the same stamp.
  for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
    // The found entry keeps its own origin, folder and time; those passed in count only for a new
    // one.
    if ((*version)->stamp == stamp) return **version;
  }
  // Room is made before inserting, so the new entry cannot be the one forgotten.
  if (size() >= kMaxSourceFiles) forgetOldest();
  SourceFile file;
  file.id = newId;
  file.path = path;
  file.stamp = stamp;
  file.origin = origin;
  file.folder = folder;
  file.registered = now;
  insert(std::move(file));
  return byId_.at(newId);
}

const SourceFile* SourceRegistry::find(const std::string& id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &found->second;
}

const SourceFile* SourceRegistry::findByUnit(const std::string& unitId) const {
  const auto found = idByUnit_.find(unitId);
  return found == idByUnit_.end() ? nullptr : find(found->second);
}

std::vector<const SourceFile*> SourceRegistry::versionsOf(const std::filesystem::path& path) const {
  std::vector<const SourceFile*> versions;
  const auto found = idsByPath_.find(pathText(path));
  if (found == idsByPath_.end()) return versions;
  for (const std::string& id : found->second) versions.push_back(find(id));
  return versions;
}

void SourceRegistry::setDigest(const std::string& id, const std::string& digest) {
  if (const auto found = byId_.find(id); found != byId_.end()) found->second.digest = digest;
}

void SourceRegistry::setStamp(const std::string& id, const FileStamp& stamp) {
  if (const auto found = byId_.find(id); found != byId_.end()) found->second.stamp = stamp;
}

void SourceRegistry::attachUnits(const std::string& id, const std::vector<std::string>& units) {
  const auto found = byId_.find(id);
  if (found == byId_.end()) return;
  std::vector<std::string>& attached = found->second.units;
  for (const std::string& unit : units) {
    const auto previous = idByUnit_.find(unit);
    // Tested before the bound, so a full entry still accepts units it already has.
    if (previous != idByUnit_.end() && previous->second == id) continue;
    // Stops before the unit leaves its former owner, so a full entry does not leave it without
    // one.
    if (attached.size() >= kMaxUnitsPerSourceFile) break;
    if (previous != idByUnit_.end()) {
      auto& others = byId_.at(previous->second).units;
      others.erase(std::remove(others.begin(), others.end(), unit), others.end());
    }
    attached.push_back(unit);
    idByUnit_[unit] = id;
  }
}

void SourceRegistry::forgetOldest() {
  const auto oldest = std::min_element(
      byId_.begin(), byId_.end(),
      [](const auto& a, const auto& b) { return a.second.registered < b.second.registered; });
  if (oldest == byId_.end()) return;
  const SourceFile& file = oldest->second;
  for (const std::string& unit : file.units) {
    // A stored record may list a unit that a later version has taken over; that link must stay.
    if (const auto owner = idByUnit_.find(unit);
        owner != idByUnit_.end() && owner->second == file.id)
      idByUnit_.erase(owner);
  }
  auto& ids = idsByPath_[pathText(file.path)];
  ids.erase(std::remove(ids.begin(), ids.end(), file.id), ids.end());
  if (ids.empty()) idsByPath_.erase(pathText(file.path));
  // Erased last, since `file` refers into this element.
  byId_.erase(oldest);
}

}  // namespace orvalen
