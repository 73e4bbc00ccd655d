/*
 * Starts each job on its own thread and keeps that thread in a list until it is joined. Finished
 * threads are collected on the next start, the others in the destructor, which raises the stop
 * flag first. The mutex guards the list; the flag is atomic, so jobs can read it without locking.
 */
#include "updater/updater_tasks.hpp"

#include <system_error>

namespace orvalen {

UpdaterTasks::~UpdaterTasks() {
  stop_ = true;
  std::list<Task> running;
  {
    std::lock_guard lock(mutex_);
    running.swap(tasks_);
  }
  for (Task& task : running) {
    // A job that ends the application may destroy the service from its own thread.
    if (task.thread.get_id() == std::this_thread::get_id()) {
      task.thread.detach();
    } else if (task.thread.joinable()) {
      task.thread.join();
    }
  }
}

void UpdaterTasks::joinFinished() {
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->done->load() && it->thread.get_id() != std::this_thread::get_id()) {
      it->thread.join();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
}

Status UpdaterTasks::start(Job job) {
  std::lock_guard lock(mutex_);
  joinFinished();
  Task task;
  try {
    // The lambda holds its own share of done, so the store after the job does not depend on the
    // Task in the list.
    task.thread = std::thread([job = std::move(job), done = task.done, this] {
      job(stop_);
      done->store(true);
    });
  } catch (const std::system_error& error) {
    return Status::failure(ErrorKind::Unavailable,
                           std::string("Kein Thread für das Update verfügbar: ") + error.what());
  }
  tasks_.push_back(std::move(task));
  return success();
}

}  // namespace orvalen
