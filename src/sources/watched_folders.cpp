// The watched folders' half of the service (source_service.hpp): following them,
// looking into them, and their offers.
#include <algorithm>
#include <utility>

#include "sources/source_service.hpp"

namespace orvalen {
namespace {

// A folder starts out with the state Missing. Until its first look is done it is therefore shown
// as starting, or each new folder would briefly appear as missing.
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

}  // namespace

Json SourceService::follow(std::shared_ptr<EventChannel> channel) {
  // A page that is loaded anew follows again; the channels of pages gone are let go.
  constexpr std::size_t kMaxFollowers = 4;
  // The oldest channel is taken out under the lock but closed after it, so that closing never runs
  // while the mutex is held.
  std::shared_ptr<EventChannel> dropped;
  Json state;
  {
    std::lock_guard lock(mutex_);
    // The channel is added and the state read under one lock. A change is thus either in the
    // returned state or published to the new follower, never lost between the two. A null channel
    // just reads the state.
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

// Copies the followers and the state under the lock and sends without it, so a slow channel holds
// nobody up. The copies also keep a channel alive that is dropped meanwhile.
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
  // The list of offers stops at kMaxListedOffers but counting goes on. With 250 offers, 30 of them
  // changed, the page gets the first 200 by path, a newCount of 220 and a changedCount of 30.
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

// Folder keys are handed out from 2 upwards, so 0 can mean that the folder is no longer watched;
// then nothing is scheduled. The job holds the folder's id, not a pointer, because the folder may
// be removed before it runs.
void SourceService::lookSoon(const std::string& folder, std::chrono::milliseconds delay) {
  BackgroundWorker::Key key = 0;
  {
    std::lock_guard lock(mutex_);
    if (const Folder* found = findFolder(folder)) key = found->key;
  }
  if (key != 0) worker_.postDelayed(key, delay, [this, folder] { look(folder); });
}

// Collects the ids first and schedules afterwards: lookSoon takes the same mutex, which is not
// recursive, so calling it inside the loop would deadlock.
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
  // The scan runs without the lock, so that follow and publish need not wait for the disk. That is
  // why the folder is looked up again by id before the result is stored.
  FolderScan scan = scanFolder(root, limits_);
  std::vector<std::pair<std::string, FileStamp>> stamps;
  stamps.reserve(scan.files.size());
  // Stamps are taken of the unsettled files too, and before the files are moved out below. A file
  // still growing thus shows up as a difference at the next look.
  for (const ScannedFile& file : scan.files) stamps.emplace_back(file.relative, file.stamp);

  // A file written a moment ago may still be growing: it waits for the next look.
  const std::int64_t now = unixMillisecondsNow();
  bool unsettled = false;
  std::vector<ScannedFile> settled;
  for (ScannedFile& file : scan.files) {
    // With the default of 1200 ms, a file written 500 ms ago is held back and one written 2000 ms
    // ago is kept.
    if (now - file.stamp.modified < settle_.count()) {
      unsettled = true;
    } else {
      settled.push_back(std::move(file));
    }
  }
  // Moving files out does not shorten the vector, so this still counts the unsettled ones. It has
  // to be read before the settled files replace the list.
  const std::size_t found = scan.files.size();
  scan.files = std::move(settled);

  std::vector<OfferCandidate> candidates;
  {
    std::lock_guard lock(mutex_);
    // Only this step needs the registry and so the lock. The decisions after it may read whole
    // files through digestOf and run without it.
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
    // Compared before the new stamps replace the old. At the first look the old list is empty, so
    // a folder that holds files counts as moved and is soon looked at again.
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
      // The old watch is only set aside here and ends after the lock is released, since a watch's
      // callback goes through lookSoon and needs the same mutex.
      replaced = std::move(folder->watch);
      folder->watched = scan.folders;
      needsWatch = true;
    }
  }
  replaced.reset();
  if (needsWatch && !stopping_) {
    const std::string folderId = id;
    // Started without the lock for the same reason. If it fails, the folder stays without a watch,
    // and the next look that finds the folder tries again.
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
    // By default the next look comes after 5 seconds for a missing folder, after 1.2 seconds while
    // something is unsettled or has moved, and after 60 seconds for a quiet one. Each look
    // schedules the next, so the chain goes on until the folder is removed or the service stops.
    lookSoon(id, unsettled || moved ? settle_ : safetyLook_);
  }
}

void SourceService::addFolder(Responder respond) {
  pageFiles_->chooseFolder(
      [this, respond = std::move(respond)](std::optional<std::filesystem::path> chosen) mutable {
        if (!chosen) return respond(Json(nullptr));
        // The rest is posted to the worker because it reads the disk, and so that it keeps its
        // order with the other changes to the folders.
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
              // Choosing a watched folder again answers its existing id. This comes before the
              // limit, so it works even with all 20 places taken.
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
          // The id is answered before the first look, so the caller does not wait for a scan.
          // Followers have already seen the folder as starting, and look publishes again when it
          // is done.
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
    // Drops the delayed look that each look leaves behind. A look that ran all the same would not
    // find the id and would return without doing anything.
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
      // Clears overdue hand-overs first, so that files the page never took can be handed over
      // again now.
      forgetStaleHandOvers(now);
      for (const FolderOffer& offer : watched->offers) {
        const std::string path = pathText(offer.file.path);
        // A file that went or changed since the look is left for the next one.
        if (pendingHandOvers_.contains(path) ||
            regularFileStamp(offer.file.path) != offer.file.stamp) {
          continue;
        }
        // Noted before the window is asked, so the entry is there however quickly the page takes
        // the file. The empty id marks an offer that has no registry entry yet.
        pendingHandOvers_[path] = {{}, folder, now};
        files.push_back(offer.file.path);
      }
    }
    const std::size_t count = files.size();
    if (count > 0) {
      if (Status handed = pageFiles_->handOver(files); !handed) {
        std::lock_guard lock(mutex_);
        // Takes back only the notes made in this call, so these offers can be tried again at once
        // and earlier hand-overs still on their way stay noted.
        for (const auto& file : files) pendingHandOvers_.erase(pathText(file));
        return respond(std::move(handed).failed());
      }
    }
    // Files skipped above are not counted. If none are left, the window is not asked and the
    // answer is 0.
    respond(Json(count));
  });
}

}  // namespace orvalen
