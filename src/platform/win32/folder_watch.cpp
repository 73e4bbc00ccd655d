#include "platform/folder_watch.hpp"

#include <windows.h>

#include <future>
#include <thread>
#include <vector>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"

namespace orvalen {
namespace {

constexpr DWORD kNotices = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// One folder's requests: each completes with the changes since the one before.
struct Watched {
  win32::UniqueHandle folder;
  DWORD notices = kNotices;
  std::vector<DWORD> buffer = std::vector<DWORD>(4 * 1024);  // DWORD-aligned, as notices are
  OVERLAPPED overlapped{};
  bool pending = false;
};

// Each folder is watched on its own (ReadDirectoryChangesW over a whole tree misses
// changes below the top in some implementations), and the watched folder's parent for
// names, which tells when the folder itself is moved away. One thread per tree issues
// every request and takes every completion, in alertable waits; the first requests are
// made before start() returns, since Windows records changes for a handle only from
// its first request on.
class DirectoryChangesWatch final : public FolderWatch {
 public:
  explicit DirectoryChangesWatch(Changed changed)
      : changed_(std::move(changed)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  ~DirectoryChangesWatch() override {
    SetEvent(stop_.get());
    if (thread_.joinable()) thread_.join();
  }

  Status start(const std::vector<std::filesystem::path>& folders) {
    if (!stop_) return Status::failure(ErrorKind::Io, systemFailure(GetLastError()));
    std::promise<Status> armed;
    std::future<Status> started = armed.get_future();
    thread_ = std::thread([this, folders, armed = std::move(armed)]() mutable {
      Status opened = open(folders);
      const bool ok = opened.ok();
      armed.set_value(std::move(opened));
      if (ok) run();
      finish();
    });
    return started.get();
  }

 private:
  static std::string systemFailure(DWORD error) {
    return "Der Ordner lässt sich nicht beobachten (" + win32::systemMessage(error) + ")";
  }

  // On the thread: a handle and a first request per folder; only the root must succeed.
  Status open(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> all = folders;
    const std::filesystem::path parent = folders.front().parent_path();
    const bool hasParent = parent != folders.front();
    if (hasParent) all.push_back(parent);
    watched_.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      // Shared for deleting too, so that watching never keeps the user from moving it.
      watched_[i].folder = win32::UniqueHandle(
          CreateFileW(all[i].wstring().c_str(), FILE_LIST_DIRECTORY,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
      if (hasParent && i + 1 == all.size()) watched_[i].notices = FILE_NOTIFY_CHANGE_DIR_NAME;
      const bool requested = watched_[i].folder && request(watched_[i]);
      if (i == 0 && !requested) {
        const DWORD error = GetLastError();
        const ErrorKind kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                   ? ErrorKind::NotFound
                                   : ErrorKind::Io;
        return Status::failure(kind, systemFailure(error));
      }
    }
    return success();
  }

  bool request(Watched& watched) {
    watched.overlapped = OVERLAPPED{};
    // The completion routine finds the watch through the otherwise unused event member.
    watched.overlapped.hEvent = reinterpret_cast<HANDLE>(this);
    watched.pending =
        ReadDirectoryChangesW(watched.folder.get(), watched.buffer.data(),
                              static_cast<DWORD>(watched.buffer.size() * sizeof(DWORD)), FALSE,
                              watched.notices, nullptr, &watched.overlapped, completed) != FALSE;
    return watched.pending;
  }

  static void CALLBACK completed(DWORD error, DWORD, LPOVERLAPPED overlapped) {
    auto& watch = *reinterpret_cast<DirectoryChangesWatch*>(overlapped->hEvent);
    for (Watched& watched : watch.watched_) {
      if (&watched.overlapped != overlapped) continue;
      watched.pending = false;
      if (watch.stopping_) return;
      // No bytes: more happened than the buffer holds; an error: the folder went away.
      // Either way the caller looks again and finds out.
      watch.changed_();
      if (error == ERROR_SUCCESS) watch.request(watched);
      return;
    }
  }

  // Completions arrive in the alertable wait, on this thread, until the stop.
  void run() {
    while (WaitForSingleObjectEx(stop_.get(), INFINITE, TRUE) == WAIT_IO_COMPLETION) {
    }
  }

  // Every request is cancelled and its completion taken before the buffers go.
  void finish() {
    stopping_ = true;
    for (Watched& watched : watched_) {
      if (watched.pending) CancelIoEx(watched.folder.get(), &watched.overlapped);
    }
    auto anyPending = [this] {
      for (const Watched& watched : watched_) {
        if (watched.pending) return true;
      }
      return false;
    };
    while (anyPending()) SleepEx(INFINITE, TRUE);
  }

  Changed changed_;
  win32::UniqueHandle stop_;
  std::vector<Watched> watched_;  // the thread's only
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

Result<std::unique_ptr<FolderWatch>> FolderWatch::start(
    const std::vector<std::filesystem::path>& folders, Changed changed) {
  using Started = Result<std::unique_ptr<FolderWatch>>;
  if (folders.empty())
    return Started::failure(ErrorKind::InvalidArgument, "Kein Ordner angegeben.");
  auto watch = std::make_unique<DirectoryChangesWatch>(std::move(changed));
  ORVALEN_TRY(watch->start(folders));
  return std::unique_ptr<FolderWatch>(std::move(watch));
}

}  // namespace orvalen
