/*
 * Runs one preview in a process of its own: the arguments become a task, the database is opened
 * for reading, and the job is stepped until it marks the sink as done. The job writes to an
 * httplib::DataSink whose callbacks lead to descriptor 1. Unusable arguments give exit code 2 and
 * a job that cannot go on gives 1; a database that does not open, or an exception, becomes an
 * error event with exit code 0.
 */
#include "preview/preview_worker.hpp"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <new>

#include "http/event_stream.hpp"
#include "preview/preview_job.hpp"
#include "preview/worker_task.hpp"
#include "store/unit_store.hpp"

namespace sorterra {
namespace {

constexpr std::uint64_t kMebibyte = 1024 * 1024;

// write() may take only part of the data, so the loop goes on behind it: when 4 of 10 bytes are
// taken, the next call offers the other 6.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The share is in bytes and rounds down here: 268435456 is shown as 256 MiB.
std::string memoryRefusal(const WorkerTask& task) {
  return "Die Datei »" + task.name + "« braucht zum Auslesen mehr als die " +
         std::to_string(task.memory / kMebibyte) +
         " MiB Arbeitsspeicher, die sorterra-dev einer Datei zugesteht.";
}

}  // namespace

int runPreviewWorker(const std::vector<std::string>& args) {
  const auto task = parseWorkerArguments(args);
  if (!task) {
    std::cerr << "sorterra-dev: Aufruf als Vorschau-Prozess unvollständig.\n";
    return 2;
  }
  bool finished = false;
  httplib::DataSink sink;
  sink.write = [](const char* data, std::size_t size) { return writeAll(1, data, size); };
  sink.done = [&finished] { finished = true; };
  sink.is_writable = [] { return true; };
  try {
    auto database = UnitStore::openFileToRead(task->database);
    if (!database) {
      sendEvent(sink, errorEvent("Interner Fehler in sorterra-dev: " + database.error()));
      return 0;
    }
    UnitStore store(std::move(database).value());
    PreviewJob job(task->upload, task->name, store, task->limits);
    while (!finished) {
      if (!job.advance(sink)) return 1;  // the server has gone
    }
  } catch (const std::bad_alloc&) {
    // Unwinding has destroyed the job and the store by now, which gives back memory for building
    // this message. This handler must stay before the std::exception one, which would catch
    // bad_alloc too.
    sendEvent(sink, errorEvent(memoryRefusal(*task)));
  } catch (const std::exception& error) {
    sendEvent(sink, errorEvent(std::string("Interner Fehler in sorterra-dev: ") + error.what()));
  }
  return 0;
}

}  // namespace sorterra
