/*
 * Passes connections between one watcher thread and the workers. admit, awaitNext and drain put a
 * connection into arriving_; the watcher moves it to a list of its own, polls it, and once its
 * head is whole puts it into ready_, from where a worker hands it to serve_. mutex_ guards
 * arriving_, ready_, uploads_served_ and stopping_, while the watcher's list is local to watch()
 * and needs no lock. The eventfd wakes the watcher out of poll, ready_changed_ wakes the workers.
 */
#include "http/connection_dispatcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "http/closing_answer.hpp"
#include "http/head_framing.hpp"

namespace sorterra {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadChunk = 16 * 1024;

// Makes the eventfd readable, which ends the watcher's poll. Several wake-ups may merge into one,
// since the watcher takes all of arriving_ each round.
void wakeUp(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

}  // namespace

ConnectionDispatcher::ConnectionDispatcher(const ConnectionLimits& limits, Serve serve,
                                           IsUpload is_upload, UniqueFd wake)
    : limits_(limits),
      serve_(std::move(serve)),
      is_upload_(std::move(is_upload)),
      wake_(std::move(wake)) {
  // The threads start in the body because they use members that must be initialised first.
  watcher_ = std::thread([this] { watch(); });
  for (std::size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { work(); });
}

ConnectionDispatcher::~ConnectionDispatcher() {
  stop();
}

void ConnectionDispatcher::admit(UniqueFd fd) {
  const auto now = Clock::now();
  hand({.connection = Connection{std::move(fd), {}, 0},
        .wait = Wait::kHead,
        .since = now,
        .deadline = now + limits_.idle_timeout});
}

void ConnectionDispatcher::awaitNext(Connection connection) {
  const auto now = Clock::now();
  // Part of the next head has come already: its deadline runs.
  const auto deadline =
      now + (connection.buffered.empty() ? limits_.idle_timeout : limits_.head_deadline);
  hand({.connection = std::move(connection),
        .wait = Wait::kHead,
        .since = now,
        .deadline = deadline});
}

// Ending the sending side tells the client that the answer is over, while its input can still be
// read and dropped.
void ConnectionDispatcher::drain(UniqueFd fd) {
  ::shutdown(fd.get(), SHUT_WR);
  const auto now = Clock::now();
  hand({.connection = Connection{std::move(fd), {}, 0},
        .wait = Wait::kDrain,
        .since = now,
        .deadline = now + limits_.linger_time});
}

void ConnectionDispatcher::stop() {
  {
    const std::lock_guard lock(mutex_);
    // A second call, such as the destructor's after an explicit stop(), ends here: a thread can be
    // joined only once.
    if (stopping_) return;
    stopping_ = true;
  }
  wakeUp(wake_.get());
  ready_changed_.notify_all();
  watcher_.join();
  for (auto& worker : workers_) worker.join();
}

void ConnectionDispatcher::hand(Waiting waiting) {
  {
    const std::lock_guard lock(mutex_);
    // After the stop nothing watches any more; the connection closes here.
    if (stopping_) return;
    arriving_.push_back(std::move(waiting));
  }
  // Woken only after the push, so the watcher finds the new entry when it looks.
  wakeUp(wake_.get());
}

// True keeps the entry in the watcher's list. False removes it, either because its connection has
// moved to ready_ or because it is to be closed.
bool ConnectionDispatcher::receive(Waiting& waiting) {
  Connection& connection = waiting.connection;
  if (waiting.wait == Wait::kDrain) {
    std::array<char, kReadChunk> sink;
    return ::recv(connection.fd.get(), sink.data(), sink.size(), MSG_DONTWAIT) > 0;
  }
  const std::size_t before = connection.buffered.size();
  connection.buffered.resize(before + kReadChunk);
  const ssize_t received =
      ::recv(connection.fd.get(), connection.buffered.data() + before, kReadChunk, MSG_DONTWAIT);
  // Cuts the buffer back to what really came: with 100 bytes held and 300 received it grows to
  // 16484, then shrinks to 400. The max keeps recv's -1 from turning into a huge size.
  connection.buffered.resize(before + static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
  if (received < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (received <= 0) return false;
  // The whole head must come within its deadline from its first byte on.
  if (before == 0) waiting.deadline = Clock::now() + limits_.head_deadline;
  if (headEnd(connection.buffered)) {
    // Asked before the lock, so the callback does not hold up other threads, and before the move,
    // which takes the buffer away.
    const bool upload = is_upload_(connection.buffered);
    {
      const std::lock_guard lock(mutex_);
      ready_.push_back({std::move(connection), upload, Clock::now()});
    }
    ready_changed_.notify_one();
    return false;
  }
  // Reached only while the head has no end yet. At the default limit 65536 bytes may still wait
  // for more; 65537 are refused.
  if (connection.buffered.size() > limits_.max_head_bytes) {
    // This runs on the watcher thread, so the send must not block: one client that takes nothing
    // would hold up all the others.
    const std::string answer =
        closingAnswer(431, "Die Kopfzeilen der Anfrage sind zu groß (mehr als " +
                               std::to_string(limits_.max_head_bytes / 1024) + " KiB).");
    ::send(connection.fd.get(), answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(connection.fd.get(), SHUT_WR);
    connection.buffered = {};
    // The entry stays in the list, but from now on receive() discards its input until the linger
    // time is over.
    waiting.wait = Wait::kDrain;
    waiting.deadline = Clock::now() + limits_.linger_time;
  }
  return true;
}

void ConnectionDispatcher::watch() {
  std::vector<Waiting> waiting;
  std::vector<pollfd> entries;
  while (true) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;  // the waiting connections close with `waiting`
      for (auto& arrived : arriving_) {
        // Checked for each arrival, so a burst of new connections cannot push the list past the
        // limit either.
        if (waiting.size() >= limits_.max_waiting) {
          // Shedding: the connection that has waited longest gives way to the new one.
          const auto oldest = std::min_element(
              waiting.begin(), waiting.end(),
              [](const Waiting& a, const Waiting& b) { return a.since < b.since; });
          waiting.erase(oldest);
        }
        waiting.push_back(std::move(arrived));
      }
      arriving_.clear();
    }
    // Entry 0 is the eventfd, so waiting[i] belongs to entries[i + 1]. Both lists must keep the
    // same order until the results are read.
    entries.assign(1, pollfd{wake_.get(), POLLIN, 0});
    auto next_deadline = Clock::now() + milliseconds(60000);
    for (const auto& entry : waiting) {
      entries.push_back(pollfd{entry.connection.fd.get(), POLLIN, 0});
      next_deadline = std::min(next_deadline, entry.deadline);
    }
    // Rounded up: with 0.4 ms left, rounding down would give poll a timeout of 0 and spin until
    // the deadline. The max with 0 matters too, as a negative timeout means waiting without end.
    const auto timeout = std::chrono::ceil<milliseconds>(next_deadline - Clock::now());
    const int ready = ::poll(entries.data(), entries.size(),
                             static_cast<int>(std::max<milliseconds::rep>(timeout.count(), 0)));
    if (ready < 0 && errno != EINTR) return;
    if (entries[0].revents != 0) {
      // Reading takes the count off the eventfd; left there, it would make every following poll
      // return at once.
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t drained = ::read(wake_.get(), &count, sizeof count);
    }
    const auto now = Clock::now();
    std::vector<Waiting> kept;
    kept.reserve(waiting.size());
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      Waiting& entry = waiting[i];
      // Past its deadline a connection goes, even when more has just arrived.
      if (now < entry.deadline && (entries[i + 1].revents == 0 || receive(entry))) {
        kept.push_back(std::move(entry));
      }
    }
    waiting = std::move(kept);
  }
}

// Scans in order of arrival but passes over uploads that may not be served yet. With all 8 upload
// workers busy, a GET behind a waiting upload is taken first; after 30 s the upload is taken as
// well, with over_capacity set.
std::optional<ConnectionDispatcher::Ready> ConnectionDispatcher::takeNext(
    std::unique_lock<std::mutex>& lock, bool& over_capacity) {
  while (true) {
    // Workers leave only once ready_ is empty, so requests already in line are still served after
    // the stop.
    if (stopping_ && ready_.empty()) return std::nullopt;
    const auto now = Clock::now();
    auto next = std::find_if(ready_.begin(), ready_.end(), [&](const Ready& ready) {
      return !ready.upload || stopping_ || uploads_served_ < limits_.upload_workers ||
             now - ready.since >= limits_.upload_queue_wait;
    });
    if (next != ready_.end()) {
      over_capacity = next->upload && !stopping_ && uploads_served_ >= limits_.upload_workers;
      Ready taken = std::move(*next);
      ready_.erase(next);
      return taken;
    }
    // Only uploads wait, for a worker of theirs or until the first of them has waited
    // long enough to be refused.
    const auto oldest =
        std::min_element(ready_.begin(), ready_.end(),
                         [](const Ready& a, const Ready& b) { return a.since < b.since; });
    if (oldest == ready_.end()) {
      ready_changed_.wait(lock);
    } else {
      // Sleeps no longer than until the oldest upload is due for its refusal. The time is computed
      // before the wait releases the lock, after which `oldest` may no longer be valid.
      ready_changed_.wait_until(lock, oldest->since + limits_.upload_queue_wait);
    }
  }
}

void ConnectionDispatcher::work() {
  while (true) {
    bool over_capacity = false;
    std::optional<Ready> next;
    {
      std::unique_lock lock(mutex_);
      next = takeNext(lock, over_capacity);
      if (!next) return;
      // Counted under the same lock as the choice, so two workers cannot both take the last upload
      // place. A refused upload takes none and gives none back.
      if (next->upload && !over_capacity) ++uploads_served_;
    }
    // Served without the lock, so other workers can take requests meanwhile.
    serve_(std::move(next->connection), over_capacity);
    if (next->upload && !over_capacity) {
      {
        const std::lock_guard lock(mutex_);
        --uploads_served_;
      }
      // The freed place may make a waiting upload eligible; without this its worker could sleep on
      // until the refusal time.
      ready_changed_.notify_one();
    }
  }
}

}  // namespace sorterra
