#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "core/result.hpp"

namespace orvalen {

// Runs each of the updater's jobs on a thread of its own: a download may take
// minutes and must hold up neither a check nor a second download. Jobs watch the stop
// flag (the transfers abort when it is set); destroying the group sets it and waits.
class UpdaterTasks {
 public:
  using Job = std::function<void(const std::atomic<bool>& stop)>;

  UpdaterTasks() = default;
  ~UpdaterTasks();
  UpdaterTasks(const UpdaterTasks&) = delete;
  UpdaterTasks& operator=(const UpdaterTasks&) = delete;

  // Fails when no thread could be had; the job has not run then.
  Status start(Job job);
  // Asks running transfers to end; they fail with "abgebrochen".
  void requestStop() { stop_ = true; }

 private:
  struct Task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  };
  void joinFinished();  // under mutex_

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::list<Task> tasks_;
};

}  // namespace orvalen
