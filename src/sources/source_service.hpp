#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/background_worker.hpp"
#include "core/command.hpp"
#include "core/event_channel.hpp"
#include "core/service.hpp"
#include "platform/folder_watch.hpp"
#include "sources/folder_offers.hpp"
#include "sources/page_files.hpp"
#include "sources/source_registry.hpp"

namespace orvalen {

// A user can keep an eye on a handful of project folders; more is a disk, not a folder.
inline constexpr std::size_t kMaxWatchedFolders = 20;
// Offers listed by name per folder; the counts always cover all of them.
inline constexpr std::size_t kMaxListedOffers = 200;

// The files ingested on this machine and the folders the user watches
// (sources/source_commands.hpp): where each file came from, so that a unit's source
// can be opened, which files a watched folder holds that were never ingested or have
// changed since, and the hand-over of files to the page. Everything that reads the
// disk runs on the service's own thread, and so does everything that touches the
// registry, in the order it was asked for (a file that reached the page is registered
// before the page can ask for it); the registry and the watched folders are kept in a
// private file.
class SourceService final : public Service {
 public:
  // Opens a file with the desktop's default program, at a page where the program takes one.
  using OpenFile =
      std::function<Status(const std::filesystem::path& file, std::optional<std::uint64_t> page)>;

  struct Settings {
    // The private file; empty when the data folder is unknown (then nothing is kept
    // across restarts).
    std::filesystem::path file;
    std::shared_ptr<PageFiles> pageFiles;
    OpenFile openFile;
    ScanLimits limits = {};
    // A change in a watched folder is looked at once it has been quiet this long, and
    // a file written this recently is left for the next look (it may still grow).
    std::chrono::milliseconds settle{1200};
    // How often a folder that went missing is looked for again.
    std::chrono::milliseconds missingRecheck{5000};
    // How often a watched folder is looked at without a notice of the system's: a
    // folder deleted on Windows goes only once its watch lets go of it.
    std::chrono::milliseconds safetyLook{60000};
  };

  explicit SourceService(Settings settings);
  ~SourceService() override;
  std::string_view name() const override { return "sources"; }
  void beforeExit() override;

  // The files that reached the page since the last call, each once:
  // [{source, name, size, modified, origin, route}].
  void takeHanded(Responder respond);
  // Notes committed units as coming from the ingested file `source`.
  void recordUnits(std::string source, std::vector<std::string> units, Responder respond);
  // {unit: {source, name, state}} for the units whose file is known.
  void status(std::vector<std::string> units, Responder respond);
  // Opens the file a unit came from, when it is still there as it was.
  void open(std::string unit, std::optional<std::uint64_t> page, Responder respond);
  // Hands ingested files back to the page when they are still there unchanged:
  // [{source, state}] with the state "handed", "moved", "changed" or "unknown".
  void handOver(std::vector<std::string> sources, Responder respond);

  // The watched folders: their state now; `channel` gets it again at every change.
  Json follow(std::shared_ptr<EventChannel> channel);
  // Asks the user for a folder to watch; answers its id, or null when the user cancelled.
  void addFolder(Responder respond);
  void removeFolder(std::string folder, Responder respond);
  // Hands every file the folder offers to the page; answers how many.
  void takeOffers(std::string folder, Responder respond);

 private:
  struct Folder {
    std::string id;
    std::filesystem::path path;
    std::int64_t added = 0;
    BackgroundWorker::Key key = 0;  // of its delayed looks
    bool looked = false;
    FolderScan::State state = FolderScan::State::Missing;
    std::string problem;
    std::vector<FolderOffer> offers;
    std::size_t files = 0;
    std::size_t tooLarge = 0;
    bool incomplete = false;
    std::vector<std::filesystem::path> watched;
    std::vector<std::pair<std::string, FileStamp>> stamps;  // of the last look
    std::unique_ptr<FolderWatch> watch;
  };
  // A file asked of the window, until the page has it: an ingested file brought back
  // (its entry's id), or a watched folder's offer, which becomes an entry only once it
  // is in the page.
  struct PendingHandOver {
    std::string id;
    std::string folder;
    std::chrono::steady_clock::time_point asked;
  };

  void load();
  // Under the lock: the hand-overs the page has not taken in time are forgotten.
  void forgetStaleHandOvers(std::chrono::steady_clock::time_point now);
  void reached(std::vector<std::filesystem::path> files, PageFiles::Route route,
               std::chrono::steady_clock::time_point when);
  void look(const std::string& folder);
  void lookSoon(const std::string& folder, std::chrono::milliseconds delay);
  void lookAtFoldersHolding(const std::vector<std::filesystem::path>& files);
  void saveSoon();
  void saveNow();
  void publish();
  void digestLater(std::vector<std::string> ids);
  std::optional<std::string> digestOf(const ScannedFile& file);
  Json stateJson() const;
  Folder* findFolder(const std::string& id);
  std::string newId();

  const std::filesystem::path file_;
  const std::shared_ptr<PageFiles> pageFiles_;
  const OpenFile openFile_;
  const ScanLimits limits_;
  const std::chrono::milliseconds settle_;
  const std::chrono::milliseconds missingRecheck_;
  const std::chrono::milliseconds safetyLook_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;  // guards everything below
  SourceRegistry registry_;
  std::vector<std::unique_ptr<Folder>> folders_;
  std::deque<Json> handed_;
  std::map<std::string, PendingHandOver> pendingHandOvers_;           // by path
  std::map<std::string, std::pair<FileStamp, std::string>> digests_;  // by path
  std::vector<std::shared_ptr<EventChannel>> followers_;
  // Why what is known here is not kept across a restart, or empty; a file that may not
  // be read is not written either.
  std::string keepingProblem_;
  bool mayWrite_ = true;
  BackgroundWorker::Key nextKey_ = 2;

  // Last: its thread ends, after the jobs posted, before the state above goes away.
  BackgroundWorker worker_;
};

}  // namespace orvalen
