/*
 * Takes one upload from its arrival to the end of its event stream. start() asks for a share of
 * the memory budget and refuses the upload when the line is full; advance() then moves through the
 * states: report the file, wait for the share, start a worker process, and copy the worker's
 * output to the client as it comes. A call waits at most kTick for the share or for output, so a
 * stop or a client that has left is noticed soon. Returning false breaks the stream off, while
 * fail() ends it with an error event.
 */
#include "preview/preview_relay.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "extract/file_format.hpp"
#include "http/backend_context.hpp"
#include "http/event_stream.hpp"
#include "preview/job_memory.hpp"
#include "preview/preview_job.hpp"
#include "preview/worker_task.hpp"
#include "sys/sanitizer.hpp"

namespace sorterra {
namespace {

// How long one step waits before it looks again whether the client is still there.
constexpr std::chrono::milliseconds kTick{100};
constexpr std::size_t kRelayChunk = 64 * 1024;

std::string waitingLabel(std::size_t ahead) {
  if (ahead == 0) return "Wartet auf freien Arbeitsspeicher…";
  return "Wartet auf freien Arbeitsspeicher (" +
         (ahead == 1 ? std::string("eine Datei") : std::to_string(ahead) + " Dateien") + " davor)…";
}

// Whole minutes where they come out even: 600 seconds give "10 Minuten", 90 give "90 Sekunden".
std::string durationText(std::chrono::seconds limit) {
  if (limit.count() % 60 == 0) return std::to_string(limit.count() / 60) + " Minuten";
  return std::to_string(limit.count()) + " Sekunden";
}

}  // namespace

// The number given is the most that may wait, not a fresh count of the line.
orvalen::Failure previewLineFull(std::size_t waiting) {
  return {orvalen::ErrorKind::Unavailable,
          "sorterra-dev ist ausgelastet: " + std::to_string(waiting) +
              " Dateien warten schon darauf, ausgelesen zu werden. Bitte gleich "
              "noch einmal versuchen."};
}

orvalen::Result<std::shared_ptr<PreviewRelay>> PreviewRelay::start(Upload upload,
                                                                   BackendContext& context) {
  // The place in line is taken before the relay exists, so a refusal can still be an ordinary
  // failure and not an event in a stream.
  auto share = context.budget.ask(jobMemory(detectFormat(upload.name, upload.file->path()),
                                            upload.file->size(), context.jobs.job_memory));
  if (!share) return previewLineFull(context.jobs.max_waiting);
  return std::make_shared<PreviewRelay>(std::move(upload), context, std::move(*share));
}

// The size is read through upload_, because the parameter has already been moved from.
PreviewRelay::PreviewRelay(Upload upload, BackendContext& context, MemoryBudget::Share share)
    : upload_(std::move(upload)),
      context_(context),
      bytes_(upload_.file->size()),
      share_(std::move(share)) {}

bool PreviewRelay::advance(httplib::DataSink& sink) {
  switch (state_) {
    case State::kReceived:
      state_ = State::kWaiting;
      return sendEvent(sink, progressEvent("Datei empfangen (" + sizeLabel(bytes_) + ")…"));
    case State::kWaiting:
      return wait(sink);
    case State::kStarting:
      return start(sink);
    case State::kRelaying:
      return relay(sink);
    case State::kFinished:
      break;
  }
  sink.done();
  return true;
}

bool PreviewRelay::wait(httplib::DataSink& sink) {
  if (share_->awaitGrant(kTick)) {
    state_ = State::kStarting;
    return true;
  }
  // Checked only while the share is not granted; giving up here ends the wait for a client that no
  // longer listens or a server that is stopping.
  if (context_.stop.raised() || !sink.is_writable()) return false;
  // Said when it begins to wait, and when it moves up.
  const std::size_t ahead = share_->ahead();
  if (ahead_said_ != 0 && ahead >= ahead_said_) return true;
  ahead_said_ = ahead + 1;
  return sendEvent(sink, progressEvent(waitingLabel(ahead)));
}

bool PreviewRelay::start(httplib::DataSink& sink) {
  WorkerTask task{.upload = upload_.file->path(),
                  .name = upload_.name,
                  .database = context_.database_file,
                  .memory = share_->bytes(),
                  .limits = context_.extract_limits};
  // A reader runs while the worker holds little more than its program.
  const std::uint64_t room = share_->bytes() - std::min(share_->bytes(), kWorkerBaseMemory);
  task.limits.tool_memory_bytes = std::min(task.limits.tool_memory_bytes, room);
  // On Linux this path leads to the running program itself, so the worker is the same build as the
  // server.
  const std::filesystem::path program = context_.jobs.worker_program.empty()
                                            ? std::filesystem::path("/proc/self/exe")
                                            : context_.jobs.worker_program;
  std::vector<std::string> args = {kWorkerOption};
  const std::vector<std::string> task_args = workerArguments(task);
  args.insert(args.end(), task_args.begin(), task_args.end());
  auto started =
      LimitedChild::start(program, args,
                          {.address_space = kAddressSanitizer ? 0 : share_->bytes(),
                           .cpu_time = context_.jobs.job_time_limit + std::chrono::seconds(1),
                           .file_size = 0,
                           .environment = {}});
  if (!started) return fail(sink, "Die Vorschau ließ sich nicht starten: " + started.error());
  worker_.emplace(std::move(started).value());
  // Counted from here, so time spent waiting in line does not shorten the worker's time.
  deadline_ = Clock::now() + context_.jobs.job_time_limit;
  state_ = State::kRelaying;
  return true;
}

bool PreviewRelay::relay(httplib::DataSink& sink) {
  std::array<pollfd, 2> entries{{{worker_->output(), POLLIN, 0}, {context_.stop.fd(), POLLIN, 0}}};
  const int ready = ::poll(entries.data(), entries.size(), static_cast<int>(kTick.count()));
  if (entries[1].revents != 0) return false;  // the relay's end ends the worker
  // Any event counts, not only POLLIN: when the worker closes its end, poll may report just a
  // hang-up, and the read below then returns 0.
  if (ready > 0 && entries[0].revents != 0) {
    std::array<char, kRelayChunk> chunk;
    const ssize_t got = ::read(worker_->output(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) return true;
    if (got > 0) {
      const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
      // Keeps the last two bytes sent, across chunks, because an event ends with a blank line that
      // may be split: one chunk ending in a newline and the next being a newline still give both.
      tail_ += piece.substr(piece.size() - std::min<std::size_t>(piece.size(), 2));
      if (tail_.size() > 2) tail_.erase(0, tail_.size() - 2);
      return sink.write(piece.data(), piece.size());
    }
    // The worker is through: its last event was "done" or "error", unless it failed.
    const ChildExit exit = worker_->wait();
    upload_.file.reset();  // gone before the client learns that the preview is over
    // A clean exit status is not enough; output that stops inside an event is treated as a failure
    // too.
    if (exit.code == 0 && betweenEvents()) {
      state_ = State::kFinished;
      sink.done();
      return true;
    }
    return fail(sink, exit.signal != 0
                          ? "Die Vorschau brach ab (Signal " + std::to_string(exit.signal) + ")."
                          : "Die Vorschau brach ab (Status " + std::to_string(exit.code) + ").");
  }
  if (Clock::now() >= deadline_) {
    worker_->kill();
    return fail(sink, "Die Vorschau dauerte länger als " +
                          durationText(context_.jobs.job_time_limit) + " und wurde abgebrochen.");
  }
  return sink.is_writable();
}

// Ends the worker and drops the upload before anything is written, so both are gone even if the
// client can no longer be reached. Also used when no worker was started.
bool PreviewRelay::fail(httplib::DataSink& sink, const std::string& message) {
  state_ = State::kFinished;
  worker_.reset();
  upload_.file.reset();
  // A worker that was cut off in the middle of an event: that one ends here, unread.
  if (!betweenEvents() && !sink.write("\n\n", 2)) return false;
  if (!sendEvent(sink, errorEvent(message))) return false;
  sink.done();
  return true;
}

}  // namespace sorterra
