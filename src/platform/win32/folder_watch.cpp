#include "platform/folder_watch.hpp"

#include <windows.h>

#include <thread>
#include <vector>

#include "platform/win32/system_text.hpp"
#include "platform/win32/unique_handle.hpp"

namespace orvalen {
namespace {

constexpr DWORD kNotices = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// One thread per watched tree, waiting for the next notice or for the stop.
class DirectoryChangesWatch final : public FolderWatch {
 public:
  DirectoryChangesWatch(win32::UniqueHandle folder, win32::UniqueHandle noticed,
                        win32::UniqueHandle stop, Changed changed)
      : folder_(std::move(folder)),
        noticed_(std::move(noticed)),
        stop_(std::move(stop)),
        changed_(std::move(changed)) {
    thread_ = std::thread([this] { run(); });
  }

  ~DirectoryChangesWatch() override {
    SetEvent(stop_.get());
    thread_.join();
  }

 private:
  void run() {
    // DWORD-aligned, as the notices must be.
    std::vector<DWORD> buffer(16 * 1024);
    for (;;) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = noticed_.get();
      DWORD ignored = 0;
      if (!ReadDirectoryChangesW(folder_.get(), buffer.data(),
                                 static_cast<DWORD>(buffer.size() * sizeof(DWORD)), TRUE, kNotices,
                                 &ignored, &overlapped, nullptr)) {
        // The folder went away (or cannot be read any more): one last notice, so that
        // the caller looks and finds out.
        changed_();
        return;
      }
      const HANDLE events[] = {noticed_.get(), stop_.get()};
      const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      DWORD bytes = 0;
      if (woken != WAIT_OBJECT_0) {
        CancelIoEx(folder_.get(), &overlapped);
        GetOverlappedResult(folder_.get(), &overlapped, &bytes, TRUE);
        return;
      }
      if (!GetOverlappedResult(folder_.get(), &overlapped, &bytes, FALSE)) {
        changed_();
        return;
      }
      // No bytes: more happened than the buffer holds. Either way the caller looks again.
      changed_();
    }
  }

  win32::UniqueHandle folder_;
  win32::UniqueHandle noticed_;
  win32::UniqueHandle stop_;
  Changed changed_;
  std::thread thread_;  // last: it starts once the members above exist
};

}  // namespace

Result<std::unique_ptr<FolderWatch>> FolderWatch::start(
    const std::vector<std::filesystem::path>& folders, Changed changed) {
  using Started = Result<std::unique_ptr<FolderWatch>>;
  if (folders.empty())
    return Started::failure(ErrorKind::InvalidArgument, "Kein Ordner angegeben.");
  // Shared for deleting too, so that watching never keeps the user from moving the folder.
  win32::UniqueHandle folder(
      CreateFileW(folders.front().wstring().c_str(), FILE_LIST_DIRECTORY,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
  if (!folder) {
    const DWORD error = GetLastError();
    const ErrorKind kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                               ? ErrorKind::NotFound
                               : ErrorKind::Io;
    return Started::failure(
        kind, "Der Ordner lässt sich nicht beobachten (" + win32::systemMessage(error) + ")");
  }
  win32::UniqueHandle noticed(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  win32::UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!noticed || !stop) {
    return Started::failure(ErrorKind::Io, "Der Ordner lässt sich nicht beobachten (" +
                                               win32::systemMessage(GetLastError()) + ")");
  }
  return std::unique_ptr<FolderWatch>(std::make_unique<DirectoryChangesWatch>(
      std::move(folder), std::move(noticed), std::move(stop), std::move(changed)));
}

}  // namespace orvalen
