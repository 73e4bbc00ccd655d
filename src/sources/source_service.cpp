#include "sources/source_service.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "platform/file_digest.hpp"
#include "platform/secure_random.hpp"
#include "sources/ingest_files.hpp"
#include "sources/source_check.hpp"
#include "sources/sources_file.hpp"

namespace orvalen {
namespace {

constexpr BackgroundWorker::Key kSaveKey = 1;
constexpr std::chrono::milliseconds kSaveDelay{300};
// Files the page never took (it was reloaded, say) are not kept for ever.
constexpr std::size_t kMaxHanded = 2000;
// A hand-over that the page does not take within this time is forgotten.
constexpr std::chrono::seconds kHandOverValid{30};

std::string_view folderStateName(FolderScan::State state, bool looked) {
  if (!looked) return "starting";
  switch (state) {
    case FolderScan::State::Found:
      return "watching";
    case FolderScan::State::Missing:
      return "missing";
    case FolderScan::State::Unreadable:
      return "unreadable";
  }
  return "missing";
}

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
  return route == PageFiles::Route::Drop ? FileOrigin::Drop : FileOrigin::Chooser;
}

// Versions that are gone or changed say so; only a file that is there as it was opens.
Result<Json> refusalOf(SourceState state) {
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
  pageFiles_->onReached([this](std::vector<std::filesystem::path> files, PageFiles::Route route) {
    worker_.post([this, files = std::move(files), route, when = std::chrono::steady_clock::now()] {
      reached(files, route, when);
    });
  });
  worker_.post([this] { load(); });
}

SourceService::~SourceService() {
  pageFiles_->onReached(nullptr);
  beforeExit();
}

void SourceService::beforeExit() {
  stopping_ = true;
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
  worker_.stop();
}

std::string SourceService::newId() {
  std::array<std::uint8_t, 8> bytes{};
  if (!secureRandomBytes(bytes)) {
    // Ids need only be unique here, not secret.
    static std::atomic<std::uint64_t> counter{1};
    const std::uint64_t value = counter++ ^ static_cast<std::uint64_t>(unixMillisecondsNow());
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
  if (file_.empty()) return;
  Result<SourcesFileContents> read = readSourcesFile(file_);
  if (!read) {
    std::lock_guard lock(mutex_);
    keepingProblem_ = read.error();
    mayWrite_ = false;
    return;
  }
  const SourcesFileContents& contents = read.value();
  std::vector<std::string> looks;
  {
    std::lock_guard lock(mutex_);
    registry_ = SourceRegistry::fromJson(contents.files);
    for (const Json& record : contents.folders) {
      const Json* id = presentMember(record, "id");
      const Json* path = presentMember(record, "path");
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
  if (problem != before) publish();
}

SourceService::Folder* SourceService::findFolder(const std::string& id) {
  const auto found = std::find_if(folders_.begin(), folders_.end(),
                                  [&id](const auto& folder) { return folder->id == id; });
  return found == folders_.end() ? nullptr : found->get();
}

std::optional<std::string> SourceService::digestOf(const ScannedFile& file) {
  const std::string key = pathText(file.path);
  {
    std::lock_guard lock(mutex_);
    const auto known = digests_.find(key);
    if (known != digests_.end() && known->second.first == file.stamp) return known->second.second;
  }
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
      if (const auto pending = pendingHandOvers_.find(pathText(path));
          pending != pendingHandOvers_.end()) {
        if (when - pending->second.asked < kHandOverValid) {
          entry = registry_.find(pending->second.id);
          if (!pending->second.folder.empty()) {
            origin = FileOrigin::Watched;
            folder = pending->second.folder;
          }
        }
        pendingHandOvers_.erase(pending);
      }
      if (entry == nullptr) {
        const std::optional<FileStamp> stamp = regularFileStamp(path);
        if (!stamp) continue;
        entry = &registry_.add(path, *stamp, origin, folder, newId(), unixMillisecondsNow());
      }
      if (entry->digest.empty()) undigested.push_back(entry->id);
      handed_.push_back({{"source", entry->id},
                         {"name", entry->name()},
                         {"size", entry->stamp.size},
                         {"modified", entry->stamp.modified},
                         {"origin", originName(entry->origin)},
                         {"route", routeName(route)}});
      if (handed_.size() > kMaxHanded) handed_.pop_front();
    }
  }
  digestLater(std::move(undigested));
  saveSoon();
  lookAtFoldersHolding(files);
}

void SourceService::forgetStaleHandOvers(std::chrono::steady_clock::time_point now) {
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
        if (const SourceFile* found = registry_.find(id)) entry = *found;
      }
      if (!entry || !entry->digest.empty()) continue;
      // A file that changed since it was handed over keeps no digest: its stamp tells.
      if (regularFileStamp(entry->path) != entry->stamp) continue;
      const std::optional<std::string> digest =
          digestOf(ScannedFile{entry->path, entry->name(), entry->stamp});
      if (!digest) continue;
      std::lock_guard lock(mutex_);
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
          if (registry_.find(source) == nullptr) {
            return respond(Result<Json>::failure(ErrorKind::NotFound,
                                                 "Diese eingespielte Datei ist nicht bekannt."));
          }
          registry_.attachUnits(source, units);
        }
        saveSoon();
        respond(Json(nullptr));
      });
}

void SourceService::status(std::vector<std::string> units, Responder respond) {
  worker_.post([this, units = std::move(units), respond = std::move(respond)] {
    std::map<std::string, SourceFile> versions;  // by id
    std::vector<std::pair<std::string, std::string>> unitVersions;
    {
      std::lock_guard lock(mutex_);
      for (const std::string& unit : units) {
        const SourceFile* version = registry_.findByUnit(unit);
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
        registry_.setStamp(id, *check.sameContentStamp);
      }
    }
    Json answer = Json::object();
    for (const auto& [unit, id] : unitVersions) {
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
    if (!ingestibleName(version->name())) {
      return respond(
          Result<Json>::failure(ErrorKind::Refused, "Diese Art Datei wird nicht geöffnet."));
    }
    const SourceCheck check =
        checkSource(*version, [this](const ScannedFile& file) { return digestOf(file); });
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
      answer.push_back({{"source", id}, {"state", "handed"}});
      files.push_back(version->path);
      pending.emplace_back(pathText(version->path), id);
    }
    if (!files.empty()) {
      {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        forgetStaleHandOvers(now);
        for (const auto& [path, id] : pending) pendingHandOvers_[path] = {id, {}, now};
      }
      if (const Status handed = pageFiles_->handOver(std::move(files)); !handed) {
        return respond(std::move(handed).failed());
      }
    }
    respond(std::move(answer));
  });
}

Json SourceService::follow(std::shared_ptr<EventChannel> channel) {
  // A page that is loaded anew follows again; the channels of pages gone are let go.
  constexpr std::size_t kMaxFollowers = 4;
  std::shared_ptr<EventChannel> dropped;
  Json state;
  {
    std::lock_guard lock(mutex_);
    if (channel) followers_.push_back(std::move(channel));
    if (followers_.size() > kMaxFollowers) {
      dropped = followers_.front();
      followers_.erase(followers_.begin());
    }
    state = stateJson();
  }
  if (dropped) dropped->close();
  return state;
}

void SourceService::publish() {
  std::vector<std::shared_ptr<EventChannel>> followers;
  Json state;
  {
    std::lock_guard lock(mutex_);
    followers = followers_;
    state = stateJson();
  }
  for (const auto& follower : followers) follower->send(state);
}

// Under the lock.
Json SourceService::stateJson() const {
  Json folders = Json::array();
  for (const auto& folder : folders_) {
    Json offers = Json::array();
    std::size_t changed = 0;
    for (const FolderOffer& offer : folder->offers) {
      if (offer.changed) ++changed;
      if (offers.size() < kMaxListedOffers) {
        offers.push_back({{"path", offer.file.relative},
                          {"name", pathText(offer.file.path.filename())},
                          {"size", offer.file.stamp.size},
                          {"changed", offer.changed}});
      }
    }
    Json entry = {{"id", folder->id},
                  {"path", pathText(folder->path)},
                  {"name", pathText(folder->path.filename())},
                  {"state", folderStateName(folder->state, folder->looked)},
                  {"offers", std::move(offers)},
                  {"newCount", folder->offers.size() - changed},
                  {"changedCount", changed},
                  {"files", folder->files},
                  {"tooLarge", folder->tooLarge},
                  {"incomplete", folder->incomplete}};
    if (!folder->problem.empty()) entry["problem"] = folder->problem;
    folders.push_back(std::move(entry));
  }
  Json state = {{"folders", std::move(folders)}, {"limit", kMaxWatchedFolders}};
  if (!keepingProblem_.empty()) state["notice"] = keepingProblem_;
  return state;
}

void SourceService::lookSoon(const std::string& folder, std::chrono::milliseconds delay) {
  BackgroundWorker::Key key = 0;
  {
    std::lock_guard lock(mutex_);
    if (const Folder* found = findFolder(folder)) key = found->key;
  }
  if (key != 0) worker_.postDelayed(key, delay, [this, folder] { look(folder); });
}

void SourceService::lookAtFoldersHolding(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> holding;
  {
    std::lock_guard lock(mutex_);
    for (const auto& folder : folders_) {
      const std::string root = pathText(folder->path);
      if (std::any_of(files.begin(), files.end(), [&root](const std::filesystem::path& file) {
            return pathText(file).starts_with(root);
          })) {
        holding.push_back(folder->id);
      }
    }
  }
  for (const std::string& folder : holding) lookSoon(folder, std::chrono::milliseconds(0));
}

// On the worker's thread: scans the folder, works out its offers and keeps its watch
// in step with the folders it holds.
void SourceService::look(const std::string& id) {
  std::filesystem::path root;
  {
    std::lock_guard lock(mutex_);
    const Folder* folder = findFolder(id);
    if (folder == nullptr || stopping_) return;
    root = folder->path;
  }
  FolderScan scan = scanFolder(root, limits_);
  std::vector<std::pair<std::string, FileStamp>> stamps;
  stamps.reserve(scan.files.size());
  for (const ScannedFile& file : scan.files) stamps.emplace_back(file.relative, file.stamp);

  // A file written a moment ago may still be growing: it waits for the next look.
  const std::int64_t now = unixMillisecondsNow();
  bool unsettled = false;
  std::vector<ScannedFile> settled;
  for (ScannedFile& file : scan.files) {
    if (now - file.stamp.modified < settle_.count()) {
      unsettled = true;
    } else {
      settled.push_back(std::move(file));
    }
  }
  const std::size_t found = scan.files.size();
  scan.files = std::move(settled);

  std::vector<OfferCandidate> candidates;
  {
    std::lock_guard lock(mutex_);
    candidates = offerCandidates(scan, registry_);
  }
  std::vector<std::pair<std::string, FileStamp>> sameContent;
  std::vector<FolderOffer> offers = decideOffers(
      candidates, [this](const ScannedFile& file) { return digestOf(file); }, sameContent);
  std::sort(offers.begin(), offers.end(), [](const FolderOffer& a, const FolderOffer& b) {
    return a.file.relative < b.file.relative;
  });

  // The watch follows the folders found; a folder that is gone is looked for again
  // now and then, without a watch and without a fault of its own.
  std::unique_ptr<FolderWatch> replaced;
  bool needsWatch = false;
  bool moved = false;
  {
    std::lock_guard lock(mutex_);
    Folder* folder = findFolder(id);
    if (folder == nullptr) return;
    moved = stamps != folder->stamps;
    folder->stamps = std::move(stamps);
    for (const auto& [version, stamp] : sameContent) registry_.setStamp(version, stamp);
    folder->looked = true;
    folder->state = scan.state;
    folder->problem = scan.problem;
    folder->offers = std::move(offers);
    folder->files = found;
    folder->tooLarge = scan.tooLarge;
    folder->incomplete = scan.incomplete;
    if (scan.state != FolderScan::State::Found) {
      replaced = std::move(folder->watch);
      folder->watched.clear();
    } else if (!folder->watch || folder->watched != scan.folders) {
      replaced = std::move(folder->watch);
      folder->watched = scan.folders;
      needsWatch = true;
    }
  }
  replaced.reset();
  if (needsWatch && !stopping_) {
    const std::string folderId = id;
    auto watch =
        FolderWatch::start(scan.folders, [this, folderId] { lookSoon(folderId, settle_); });
    std::lock_guard lock(mutex_);
    if (Folder* folder = findFolder(id); folder != nullptr && watch) {
      folder->watch = std::move(watch).value();
    }
  }
  if (!sameContent.empty()) saveSoon();
  publish();
  // What moved since the last look is looked at once more when it has settled: a
  // notice can come while a file is half written, and systems fold later notices into
  // it.
  if (scan.state != FolderScan::State::Found) {
    lookSoon(id, missingRecheck_);
  } else {
    lookSoon(id, unsettled || moved ? settle_ : safetyLook_);
  }
}

void SourceService::addFolder(Responder respond) {
  pageFiles_->chooseFolder(
      [this, respond = std::move(respond)](std::optional<std::filesystem::path> chosen) mutable {
        if (!chosen) return respond(Json(nullptr));
        worker_.post([this, path = std::move(*chosen), respond = std::move(respond)] {
          std::error_code error;
          if (!std::filesystem::is_directory(path, error)) {
            return respond(Result<Json>::failure(ErrorKind::InvalidArgument,
                                                 "Das ist kein Ordner: " + pathText(path)));
          }
          std::string id;
          {
            std::lock_guard lock(mutex_);
            for (const auto& folder : folders_) {
              if (folder->path == path) return respond(Json(folder->id));
            }
            if (folders_.size() >= kMaxWatchedFolders) {
              return respond(Result<Json>::failure(
                  ErrorKind::TooLarge, "Es werden schon " + std::to_string(kMaxWatchedFolders) +
                                           " Ordner beobachtet; entferne zuerst einen."));
            }
            auto folder = std::make_unique<Folder>();
            folder->id = id = newId();
            folder->path = path;
            folder->added = unixMillisecondsNow();
            folder->key = nextKey_++;
            folders_.push_back(std::move(folder));
          }
          saveSoon();
          publish();
          respond(Json(id));
          look(id);
        });
      });
}

void SourceService::removeFolder(std::string folder, Responder respond) {
  worker_.post([this, folder = std::move(folder), respond = std::move(respond)] {
    std::unique_ptr<Folder> removed;
    {
      std::lock_guard lock(mutex_);
      const auto found = std::find_if(folders_.begin(), folders_.end(),
                                      [&folder](const auto& entry) { return entry->id == folder; });
      if (found == folders_.end()) {
        return respond(
            Result<Json>::failure(ErrorKind::NotFound, "Dieser Ordner wird nicht beobachtet."));
      }
      removed = std::move(*found);
      folders_.erase(found);
    }
    worker_.cancel(removed->key);
    removed.reset();  // its watch ends here, outside the lock
    saveSoon();
    publish();
    respond(Json(nullptr));
  });
}

// The offers become entries once they are in the page (reached): a hand-over the page
// never takes leaves them offered. An offer already on its way is not handed again.
void SourceService::takeOffers(std::string folder, Responder respond) {
  worker_.post([this, folder = std::move(folder), respond = std::move(respond)] {
    std::vector<std::filesystem::path> files;
    {
      std::lock_guard lock(mutex_);
      const Folder* watched = findFolder(folder);
      if (watched == nullptr) {
        return respond(
            Result<Json>::failure(ErrorKind::NotFound, "Dieser Ordner wird nicht beobachtet."));
      }
      const auto now = std::chrono::steady_clock::now();
      forgetStaleHandOvers(now);
      for (const FolderOffer& offer : watched->offers) {
        const std::string path = pathText(offer.file.path);
        // A file that went or changed since the look is left for the next one.
        if (pendingHandOvers_.contains(path) ||
            regularFileStamp(offer.file.path) != offer.file.stamp) {
          continue;
        }
        pendingHandOvers_[path] = {{}, folder, now};
        files.push_back(offer.file.path);
      }
    }
    const std::size_t count = files.size();
    if (count > 0) {
      if (Status handed = pageFiles_->handOver(files); !handed) {
        std::lock_guard lock(mutex_);
        for (const auto& file : files) pendingHandOvers_.erase(pathText(file));
        return respond(std::move(handed).failed());
      }
    }
    respond(Json(count));
  });
}

}  // namespace orvalen
