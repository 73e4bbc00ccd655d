/*
 * Ties the page, the registry of ingested versions and the watched folders together, doing the
 * work as tasks on a background worker. Files that reach the page get an entry, wait in `handed_`
 * until the page takes them, and are digested in a later task. `mutex_` guards the shared state
 * but is released before files are hashed, opened or written, so entries are copied out under the
 * lock and results go back under a new one. New entries, units and digests reach the disk through
 * a delayed save.
 */
#include "sources/source_service.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/file_digest.hpp"
#include "platform/secure_random.hpp"
#include "sources/ingest_files.hpp"
#include "sources/source_check.hpp"
#include "sources/sources_file.hpp"

namespace orvalen {
namespace {

// Names the delayed save, so that beforeExit can cancel it.
constexpr BackgroundWorker::Key kSaveKey = 1;
constexpr std::chrono::milliseconds kSaveDelay{300};
// Files the page never took (it was reloaded, say) are not kept for ever.
constexpr std::size_t kMaxHanded = 2000;
// A hand-over that the page does not take within this time is forgotten.
constexpr std::chrono::seconds kHandOverValid{30};

std::string_view routeName(PageFiles::Route route) {
  switch (route) {
    case PageFiles::Route::Drop:
      return "drop";
    case PageFiles::Route::Chooser:
      return "chooser";
    case PageFiles::Route::HandedOver:
      return "handed";
  }
  return "chooser";
}

FileOrigin originOf(PageFiles::Route route) {
  // HandedOver counts as Chooser here; `reached` turns it into Watched when the pending hand-over
  // names a folder.
  return route == PageFiles::Route::Drop ? FileOrigin::Drop : FileOrigin::Chooser;
}

// Versions that are gone or changed say so; only a file that is there as it was opens.
Result<Json> refusalOf(SourceState state) {
  // Meant for states other than Present, which would come out as NotFound like Moved does.
  if (state == SourceState::Changed) {
    return Result<Json>::failure(ErrorKind::Refused,
                                 "Die Datei hat sich seit dem Einspielen geändert.");
  }
  return Result<Json>::failure(ErrorKind::NotFound,
                               "Die Datei ist nicht mehr an ihrem Ort (verschoben oder gelöscht).");
}

}  // namespace

SourceService::SourceService(Settings settings)
    : file_(std::move(settings.file)),
      pageFiles_(std::move(settings.pageFiles)),
      openFile_(std::move(settings.openFile)),
      limits_(settings.limits),
      settle_(settings.settle),
      missingRecheck_(settings.missingRecheck),
      safetyLook_(settings.safetyLook) {
  // The callback only posts, so `reached` runs on the worker. The arrival time is taken here and
  // not when the task runs, so a busy worker does not use up the 30 seconds of a hand-over.
  pageFiles_->onReached([this](std::vector<std::filesystem::path> files, PageFiles::Route route) {
    worker_.post([this, files = std::move(files), route, when = std::chrono::steady_clock::now()] {
      reached(files, route, when);
    });
  });
  // Loading is posted as well, so construction does not wait for the disk.
  worker_.post([this] { load(); });
}

SourceService::~SourceService() {
  // The callback captures `this`, so it is removed first; a file arriving later would otherwise
  // post to a worker that is being torn down.
  pageFiles_->onReached(nullptr);
  beforeExit();
}

void SourceService::beforeExit() {
  // fileDigest is given a pointer to this flag, so that a long read can be cut short.
  stopping_ = true;
  // The delayed save is dropped because the task below saves without waiting.
  worker_.cancel(kSaveKey);
  worker_.post([this] {
    std::vector<std::unique_ptr<FolderWatch>> watches;
    {
      std::lock_guard lock(mutex_);
      for (auto& folder : folders_) watches.push_back(std::move(folder->watch));
    }
    watches.clear();  // outside the lock: a watch's last notice may be on its way
    saveNow();
  });
  // Stopped only after the final save is queued; the other way round, that save would have no
  // worker to run on.
  worker_.stop();
}

// Eight bytes become 16 hex digits, the high half of each byte first: 0x3F gives "3f".
std::string SourceService::newId() {
  std::array<std::uint8_t, 8> bytes{};
  if (!secureRandomBytes(bytes)) {
    // Ids need only be unique here, not secret.
    static std::atomic<std::uint64_t> counter{1};
    // Two calls in the same millisecond see the same time but different counter values, so the
    // results of the XOR differ too.
    const std::uint64_t value = counter++ ^ static_cast<std::uint64_t>(unixMillisecondsNow());
    // Takes the value apart from its lowest byte up: 0x0102 gives 02, 01 and then zeros.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (const std::uint8_t byte : bytes) {
    id += kHex[byte >> 4];
    id += kHex[byte & 0xF];
  }
  return id;
}

void SourceService::load() {
  // Without a file the service works in memory only; saveNow stops at the same test.
  if (file_.empty()) return;
  Result<SourcesFileContents> read = readSourcesFile(file_);
  if (!read) {
    // With `mayWrite_` off, saveNow returns before writing, so a file that could not be read is
    // not replaced by an empty registry.
    std::lock_guard lock(mutex_);
    keepingProblem_ = read.error();
    mayWrite_ = false;
    return;
  }
  const SourcesFileContents& contents = read.value();
  // Ids to look at once the lock is released; no Folder pointer is carried out of it.
  std::vector<std::string> looks;
  {
    std::lock_guard lock(mutex_);
    registry_ = SourceRegistry::fromJson(contents.files);
    for (const Json& record : contents.folders) {
      const Json* id = presentMember(record, "id");
      const Json* path = presentMember(record, "path");
      // Damaged records and those past the folder bound are skipped one by one, and the rest still
      // load.
      if (id == nullptr || path == nullptr || !id->is_string() || !path->is_string() ||
          folders_.size() == kMaxWatchedFolders) {
        continue;
      }
      auto folder = std::make_unique<Folder>();
      folder->id = id->get<std::string>();
      folder->path = pathFromText(path->get<std::string>());
      if (const Json* added = presentMember(record, "added"); added && added->is_number_integer()) {
        folder->added = added->get<std::int64_t>();
      }
      // This key is for the current run only: saveNow writes id, path and added, and loading gives
      // out new keys.
      folder->key = nextKey_++;
      looks.push_back(folder->id);
      folders_.push_back(std::move(folder));
    }
  }
  for (const std::string& folder : looks) look(folder);
}

void SourceService::saveSoon() {
  worker_.postDelayed(kSaveKey, kSaveDelay, [this] { saveNow(); });
}

// On the worker's thread.
void SourceService::saveNow() {
  if (file_.empty()) return;
  // The contents are a snapshot built under the lock, so the write below can run without it and
  // nobody waiting for `mutex_` waits for the disk.
  SourcesFileContents contents;
  {
    std::lock_guard lock(mutex_);
    contents.files = registry_.toJson();
    for (const auto& folder : folders_) {
      contents.folders.push_back(
          {{"id", folder->id}, {"path", pathText(folder->path)}, {"added", folder->added}});
    }
  }
  // A failed save leaves the file as it was and is said; the next change tries again.
  std::string before;
  {
    std::lock_guard lock(mutex_);
    if (!mayWrite_) return;
    before = keepingProblem_;
  }
  const Status written = writeSourcesFile(file_, contents);
  const std::string problem = written ? std::string() : written.error();
  {
    std::lock_guard lock(mutex_);
    keepingProblem_ = problem;
  }
  // Published only when the text changes: a first failure and the recovery from it are told, the
  // same failure again is not. It runs after the lock is released.
  if (problem != before) publish();
}

// Takes no lock itself, so the caller holds `mutex_`. The pointer ends with the folder's removal,
// but not when the list grows, as the folders are held by unique_ptr.
SourceService::Folder* SourceService::findFolder(const std::string& id) {
  const auto found = std::find_if(folders_.begin(), folders_.end(),
                                  [&id](const auto& folder) { return folder->id == id; });
  return found == folders_.end() ? nullptr : found->get();
}

// Caches one digest per path, together with the stamp it belongs to; another stamp means hashing
// again and replaces the old pair. It locks `mutex_` itself, so callers must not hold it.
std::optional<std::string> SourceService::digestOf(const ScannedFile& file) {
  const std::string key = pathText(file.path);
  {
    std::lock_guard lock(mutex_);
    const auto known = digests_.find(key);
    if (known != digests_.end() && known->second.first == file.stamp) return known->second.second;
  }
  // Hashed without the lock, since a large file takes long. A failure is not cached, so a later
  // call tries again.
  Result<std::string> digest = fileDigest(file.path, &stopping_);
  if (!digest) return std::nullopt;
  std::lock_guard lock(mutex_);
  digests_[key] = {file.stamp, digest.value()};
  return digest.value();
}

// The files are in the page now. Each gets its entry (a file the host handed over has
// one already) and waits in `handed_` for the page to take it.
void SourceService::reached(std::vector<std::filesystem::path> files, PageFiles::Route route,
                            std::chrono::steady_clock::time_point when) {
  std::vector<std::string> undigested;
  {
    std::lock_guard lock(mutex_);
    for (const std::filesystem::path& path : files) {
      const SourceFile* entry = nullptr;
      FileOrigin origin = originOf(route);
      std::string folder;
      // A pending hand-over is used once and erased whether still valid or not. Asked for at 0 s,
      // a file arriving at 29 s gets the entry it was meant for, while one arriving at 30 s is
      // treated like any other arrival.
      if (const auto pending = pendingHandOvers_.find(pathText(path));
          pending != pendingHandOvers_.end()) {
        if (when - pending->second.asked < kHandOverValid) {
          entry = registry_.find(pending->second.id);
          // If the id is not in the registry, `entry` stays null and the file is registered below,
          // with the folder noted here.
          if (!pending->second.folder.empty()) {
            origin = FileOrigin::Watched;
            folder = pending->second.folder;
          }
        }
        pendingHandOvers_.erase(pending);
      }
      if (entry == nullptr) {
        const std::optional<FileStamp> stamp = regularFileStamp(path);
        // A path that no longer holds a regular file gets no entry and is not offered to the page.
        if (!stamp) continue;
        entry = &registry_.add(path, *stamp, origin, folder, newId(), unixMillisecondsNow());
      }
      // The id is kept, not the pointer, because a later add() in this loop may forget the entry.
      if (entry->digest.empty()) undigested.push_back(entry->id);
      // The origin comes from the entry and the route from this arrival, so they can differ: a
      // dropped file that is handed back later has origin "drop" and route "handed".
      handed_.push_back({{"source", entry->id},
                         {"name", entry->name()},
                         {"size", entry->stamp.size},
                         {"modified", entry->stamp.modified},
                         {"origin", originName(entry->origin)},
                         {"route", routeName(route)}});
      // Beyond the bound, the file that has waited longest gives way to the new one.
      if (handed_.size() > kMaxHanded) handed_.pop_front();
    }
  }
  // Hashing is a task of its own, so the files can be taken before their digests are known.
  digestLater(std::move(undigested));
  saveSoon();
  lookAtFoldersHolding(files);
}

void SourceService::forgetStaleHandOvers(std::chrono::steady_clock::time_point now) {
  // An arrival clears only its own path; this removes the hand-overs whose files did not arrive in
  // time.
  std::erase_if(pendingHandOvers_, [now](const auto& pending) {
    return now - pending.second.asked >= kHandOverValid;
  });
}

void SourceService::takeHanded(Responder respond) {
  worker_.post([this, respond = std::move(respond)] {
    Json taken = Json::array();
    {
      std::lock_guard lock(mutex_);
      for (Json& entry : handed_) taken.push_back(std::move(entry));
      handed_.clear();
    }
    respond(std::move(taken));
  });
}

void SourceService::digestLater(std::vector<std::string> ids) {
  if (ids.empty()) return;
  worker_.post([this, ids = std::move(ids)] {
    for (const std::string& id : ids) {
      std::optional<SourceFile> entry;
      {
        std::lock_guard lock(mutex_);
        // A copy, because the lock is released before the file is read.
        if (const SourceFile* found = registry_.find(id)) entry = *found;
      }
      // This also passes over an id listed twice, since the first round has already set its
      // digest.
      if (!entry || !entry->digest.empty()) continue;
      // A file that changed since it was handed over keeps no digest: its stamp tells.
      if (regularFileStamp(entry->path) != entry->stamp) continue;
      const std::optional<std::string> digest =
          digestOf(ScannedFile{entry->path, entry->name(), entry->stamp});
      if (!digest) continue;
      std::lock_guard lock(mutex_);
      // The entry may have been forgotten during the hashing; setDigest then does nothing.
      registry_.setDigest(id, *digest);
    }
    saveSoon();
  });
}

void SourceService::recordUnits(std::string source, std::vector<std::string> units,
                                Responder respond) {
  worker_.post(
      [this, source = std::move(source), units = std::move(units), respond = std::move(respond)] {
        {
          std::lock_guard lock(mutex_);
          // attachUnits ignores an unknown id silently, so this test is what lets the page hear of
          // it.
          if (registry_.find(source) == nullptr) {
            return respond(Result<Json>::failure(ErrorKind::NotFound,
                                                 "Diese eingespielte Datei ist nicht bekannt."));
          }
          registry_.attachUnits(source, units);
        }
        saveSoon();
        // Answers once the units are in memory. The save comes later, and its failure is told
        // through publish(), not here.
        respond(Json(nullptr));
      });
}

void SourceService::status(std::vector<std::string> units, Responder respond) {
  worker_.post([this, units = std::move(units), respond = std::move(respond)] {
    // Units of one file share a version. Keyed by id, each version is checked once: 50 units of
    // one version cost one check.
    std::map<std::string, SourceFile> versions;  // by id
    std::vector<std::pair<std::string, std::string>> unitVersions;
    {
      std::lock_guard lock(mutex_);
      for (const std::string& unit : units) {
        const SourceFile* version = registry_.findByUnit(unit);
        // A unit with no known version is left out of the answer, so the page has to read a
        // missing key as unknown.
        if (version == nullptr) continue;
        versions.emplace(version->id, *version);
        unitVersions.emplace_back(unit, version->id);
      }
    }
    std::map<std::string, SourceState> states;
    for (const auto& [id, version] : versions) {
      const SourceCheck check =
          checkSource(version, [this](const ScannedFile& file) { return digestOf(file); });
      states[id] = check.state;
      if (check.sameContentStamp) {
        std::lock_guard lock(mutex_);
        // With the new stamp stored, the next check matches by stamp and needs no digest.
        registry_.setStamp(id, *check.sameContentStamp);
      }
    }
    Json answer = Json::object();
    for (const auto& [unit, id] : unitVersions) {
      // Both at() calls find their key, because `unitVersions` holds only ids that were put into
      // `versions`.
      answer[unit] = {{"source", id},
                      {"name", versions.at(id).name()},
                      {"state", sourceStateName(states.at(id))}};
    }
    respond(std::move(answer));
  });
}

void SourceService::open(std::string unit, std::optional<std::uint64_t> page, Responder respond) {
  worker_.post([this, unit = std::move(unit), page, respond = std::move(respond)] {
    std::optional<SourceFile> version;
    {
      std::lock_guard lock(mutex_);
      if (const SourceFile* found = registry_.findByUnit(unit)) version = *found;
    }
    if (!version) {
      return respond(Result<Json>::failure(
          ErrorKind::NotFound,
          "Woher diese Einheit stammt, ist auf diesem Rechner nicht bekannt."));
    }
    // Judged by the recorded name before the disk is touched, so a kind that is not ingestible
    // does not get as far as `openFile_`.
    if (!ingestibleName(version->name())) {
      return respond(
          Result<Json>::failure(ErrorKind::Refused, "Diese Art Datei wird nicht geöffnet."));
    }
    const SourceCheck check =
        checkSource(*version, [this](const ScannedFile& file) { return digestOf(file); });
    // Present also covers a file saved again with the same bytes, provided its digest was known.
    if (check.state != SourceState::Present) return respond(refusalOf(check.state));
    const Status opened = openFile_(version->path, page);
    if (!opened) {
      return respond(Result<Json>::failure(opened.kind(),
                                           "Die Datei ließ sich nicht öffnen: " + opened.error()));
    }
    respond(Json(nullptr));
  });
}

void SourceService::handOver(std::vector<std::string> sources, Responder respond) {
  worker_.post([this, sources = std::move(sources), respond = std::move(respond)] {
    Json answer = Json::array();
    std::vector<std::filesystem::path> files;
    std::vector<std::pair<std::string, std::string>> pending;  // path, id
    for (const std::string& id : sources) {
      std::optional<SourceFile> version;
      {
        std::lock_guard lock(mutex_);
        if (const SourceFile* found = registry_.find(id)) version = *found;
      }
      if (!version) {
        answer.push_back({{"source", id}, {"state", "unknown"}});
        continue;
      }
      // Unchanged means the same bytes: the digest decides where it is known.
      SourceState state = SourceState::Moved;
      // Stricter than checkSource, which accepts an equal stamp: a known digest is compared even
      // then, though digestOf may answer from its cache. A missing stamp or a failed digest leaves
      // the state at Moved.
      if (const auto stamp = regularFileStamp(version->path)) {
        if (version->digest.empty()) {
          state = *stamp == version->stamp ? SourceState::Present : SourceState::Changed;
        } else if (const auto digest =
                       digestOf(ScannedFile{version->path, version->name(), *stamp})) {
          state = *digest == version->digest ? SourceState::Present : SourceState::Changed;
        }
      }
      if (state != SourceState::Present) {
        answer.push_back({{"source", id}, {"state", sourceStateName(state)}});
        continue;
      }
      // Stands only if the hand-over below succeeds; when it fails, its error is sent in place of
      // the whole answer.
      answer.push_back({{"source", id}, {"state", "handed"}});
      files.push_back(version->path);
      pending.emplace_back(pathText(version->path), id);
    }
    if (!files.empty()) {
      {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        forgetStaleHandOvers(now);
        // Noted before the files go out, so that `reached` can match them to their entries. Two
        // ids with the same path leave only the later one pending.
        for (const auto& [path, id] : pending) pendingHandOvers_[path] = {id, {}, now};
      }
      if (const Status handed = pageFiles_->handOver(std::move(files)); !handed) {
        return respond(std::move(handed).failed());
      }
    }
    respond(std::move(answer));
  });
}

}  // namespace orvalen
