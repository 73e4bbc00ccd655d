/*
 * Watches folders with GIO file monitors that live on one shared background thread.
 * FolderWatch::start takes the shared MonitorLoop, creates the monitors on its thread and hands
 * back a GioFolderWatch; from then on each signal arrives on that thread and calls the caller's
 * function. Destroying the watch goes through the same thread, which is what keeps callbacks and
 * teardown from overlapping. Each watch shares ownership of the loop, so the thread ends with the
 * last of them.
 */
#include "platform/folder_watch.hpp"

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvalen {
namespace {

// One thread with a main context of its own runs every watch's monitors, so that
// watching needs neither the window's main loop nor one thread per folder.
class MonitorLoop {
 public:
  MonitorLoop() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    thread_ = std::thread([this] {
      // A monitor delivers its signals to the context that is the thread's default when it is
      // created, so this has to come before any work runs here.
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
  }
  ~MonitorLoop() {
    // Sent through the loop so that it takes effect only once the loop is running; a quit that
    // came before g_main_loop_run would be lost and the join would never return.
    run([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  MonitorLoop(const MonitorLoop&) = delete;
  MonitorLoop& operator=(const MonitorLoop&) = delete;

  // The loop of every watch alive, made when the first one starts.
  static std::shared_ptr<MonitorLoop> shared() {
    static std::mutex mutex;
    // Weak, so that this entry does not keep the thread alive: after the last watch is gone, the
    // next start makes a new loop.
    static std::weak_ptr<MonitorLoop> current;
    std::lock_guard lock(mutex);
    std::shared_ptr<MonitorLoop> loop = current.lock();
    if (!loop) {
      loop = std::make_shared<MonitorLoop>();
      current = loop;
    }
    return loop;
  }

  // Runs `work` on the loop's thread and waits for it.
  void run(const std::function<void()>& work) {
    // Waiting here would block forever, as this is the very thread that would have to do the work.
    if (std::this_thread::get_id() == thread_.get_id()) return work();
    // Lives on the caller's stack, which is sound because run does not return before `finished` is
    // set.
    struct Call {
      const std::function<void()>* work;
      std::mutex mutex;
      std::condition_variable done;
      bool finished = false;
    } call{&work, {}, {}, false};
    g_main_context_invoke(
        context_,
        [](gpointer data) -> gboolean {
          auto& pending = *static_cast<Call*>(data);
          (*pending.work)();
          // Held across the notification, so that the waiting thread cannot return and destroy
          // `call` while notify_one still uses it.
          std::lock_guard lock(pending.mutex);
          pending.finished = true;
          pending.done.notify_one();
          return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock lock(call.mutex);
    call.done.wait(lock, [&call] { return call.finished; });
  }

 private:
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
};

class GioFolderWatch final : public FolderWatch {
 public:
  GioFolderWatch(std::shared_ptr<MonitorLoop> loop, Changed changed)
      : loop_(std::move(loop)), changed_(std::move(changed)) {}

  ~GioFolderWatch() override {
    // Callbacks run on this same thread, so none is under way while the handlers are disconnected,
    // and none can follow once run returns. Only then are the members destroyed.
    loop_->run([this] {
      for (GFileMonitor* monitor : monitors_) {
        g_signal_handlers_disconnect_by_data(monitor, this);
        g_file_monitor_cancel(monitor);
        g_object_unref(monitor);
      }
    });
  }

  // On the loop's thread: a monitor for each folder; only the root's must succeed.
  Status watch(const std::vector<std::filesystem::path>& folders) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
      GFile* file = g_file_new_for_path(folders[i].c_str());
      GError* error = nullptr;
      GFileMonitor* monitor =
          g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
      g_object_unref(file);
      if (monitor == nullptr) {
        // A folder below the root that cannot be watched is left out, and the watch goes on
        // without it.
        if (i > 0) {
          g_clear_error(&error);
          continue;
        }
        const ErrorKind kind = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)
                                   ? ErrorKind::NotFound
                                   : ErrorKind::Io;
        // Copied, because clearing the error frees its message.
        const std::string text = error != nullptr ? error->message : "unbekannter Fehler";
        g_clear_error(&error);
        return Status::failure(kind, "Der Ordner lässt sich nicht beobachten (" + text + ")");
      }
      g_signal_connect(monitor, "changed", G_CALLBACK(onChanged), this);
      monitors_.push_back(monitor);
    }
    return success();
  }

 private:
  static void onChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self) {
    // Attribute changes (permissions, access times) change nothing that counts.
    if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED) return;
    // Runs on the thread that all watches share, so a slow function delays the notices of the
    // others. One write can cause several calls, for instance for creation and for change.
    static_cast<GioFolderWatch*>(self)->changed_();
  }

  // Declared first and so released last: giving up the last share stops the thread.
  std::shared_ptr<MonitorLoop> loop_;
  Changed changed_;
  std::vector<GFileMonitor*> monitors_;  // the loop's thread only
};

}  // namespace

Result<std::unique_ptr<FolderWatch>> FolderWatch::start(
    const std::vector<std::filesystem::path>& folders, Changed changed) {
  if (folders.empty()) {
    return Result<std::unique_ptr<FolderWatch>>::failure(ErrorKind::InvalidArgument,
                                                         "Kein Ordner angegeben.");
  }
  auto watch = std::make_unique<GioFolderWatch>(MonitorLoop::shared(), std::move(changed));
  Status started = success();
  // The new watch already holds the loop, so shared() returns that same one. A failed start
  // destroys the watch on return.
  MonitorLoop::shared()->run([&] { started = watch->watch(folders); });
  if (!started) return std::move(started).failed();
  return std::unique_ptr<FolderWatch>(std::move(watch));
}

}  // namespace orvalen
