// Slow clients cannot starve sorterra-dev: a request head must arrive within a
// deadline, a body must keep moving, and enough workers remain for everyone else.
#include <gtest/gtest.h>
#include <httplib.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/running_backend.hpp"
#include "tests/streaming_upload.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Keeps connections alive by sending one more header line on each, every `interval`.
class Trickler {
 public:
  // The thread works on the caller's vector, which has to outlive this object and must not change
  // meanwhile. The tests declare the vector first, so it is destroyed last.
  Trickler(std::vector<UniqueFd>& connections, milliseconds interval)
      : thread_([this, &connections, interval] {
          while (!stop_) {
            // The results of the sends are ignored: a connection that the server has cut simply
            // gets no further, and the others go on.
            for (auto& connection : connections) {
              ::send(connection.get(), "X-Langsam: 1\r\n", 14, MSG_NOSIGNAL);
            }
            // Waiting in steps of 20 ms lets the destructor return soon after it sets the flag,
            // instead of after a whole interval.
            for (milliseconds waited{0}; waited < interval && !stop_; waited += milliseconds(20)) {
              std::this_thread::sleep_for(milliseconds(20));
            }
          }
        }) {}
  ~Trickler() {
    stop_ = true;
    thread_.join();
  }
  Trickler(const Trickler&) = delete;
  Trickler& operator=(const Trickler&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The empty line that ends a head is left out on purpose: the request stays unfinished, and the
// Trickler can add header lines to it.
std::string slowHead(int port) {
  return "GET /health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
}

TEST(SlowClients, HealthAnswersWithinASecondWhileEightSlowConnectionsAreOpen) {
  const TempDir data;
  const RunningBackend backend(data.path());
  std::vector<UniqueFd> slow;
  for (int i = 0; i < 8; ++i)
    slow.push_back(connectAndSend(backend.port(), slowHead(backend.port())));
  const Trickler trickler(slow, seconds(2));
  // Gives the server time to accept the slow connections, so that they are really in the way when
  // the health requests start.
  std::this_thread::sleep_for(milliseconds(300));

  auto client = backend.bareClient();
  client->set_connection_timeout(seconds(1));
  // These timeouts are the actual check: an answer that takes longer than a second makes the
  // request fail.
  client->set_read_timeout(seconds(1));
  for (int i = 0; i < 3; ++i) {
    const auto health = client->Get("/health");
    ASSERT_TRUE(health) << "no answer within a second, attempt " << i + 1;
    EXPECT_EQ(health->status, 200);
  }
}

// The pressure of many slow clients that reconnect as soon as they are cut: each sends
// the start of a head and then one more header line now and then.
class ReconnectingClients {
 public:
  ReconnectingClients(int port, std::size_t count) : port_(port) {
    for (std::size_t i = 0; i < count; ++i)
      connections_.push_back(connectAndSend(port, slowHead(port)));
    thread_ = std::thread([this] { run(); });
  }
  ~ReconnectingClients() {
    stop_ = true;
    thread_.join();
  }
  ReconnectingClients(const ReconnectingClients&) = delete;
  ReconnectingClients& operator=(const ReconnectingClients&) = delete;

  std::size_t reconnects() const { return reconnects_; }
  // Waits until there have been more than `seen` reconnects, at most `timeout`.
  void awaitReconnectAfter(std::size_t seen, milliseconds timeout) {
    std::unique_lock lock(mutex_);
    reconnected_.wait_for(lock, timeout, [&] { return reconnects_ > seen; });
  }

 private:
  void run() {
    std::vector<pollfd> entries(connections_.size());
    while (!stop_) {
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        entries[i] = pollfd{connections_[i].get(), POLLIN, 0};
      }
      ::poll(entries.data(), entries.size(), 100);
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        char byte = 0;
        const bool cut =
            entries[i].revents != 0 && ::recv(connections_[i].get(), &byte, 1, MSG_DONTWAIT) <= 0;
        if (cut || ::send(connections_[i].get(), "X-Langsam: 1\r\n", 14, MSG_NOSIGNAL) <= 0) {
          connections_[i] = connectAndSend(port_, slowHead(port_));
          const std::lock_guard lock(mutex_);
          ++reconnects_;
          reconnected_.notify_all();
        }
      }
    }
  }

  int port_;
  std::vector<UniqueFd> connections_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> reconnects_{0};
  std::mutex mutex_;
  std::condition_variable reconnected_;
  std::thread thread_;
};

TEST(SlowClients, HealthIsAnsweredWhileSixtyFourSlowClientsReconnect) {
  const TempDir data;
  // The head deadline cut short, so that every slow client is cut and comes back
  // several times while the test runs.
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.limits.head_deadline = milliseconds(2000);
  });
  auto client = backend.bareClient();
  client->set_connection_timeout(seconds(1));
  client->set_read_timeout(seconds(1));
  ASSERT_TRUE(client->Get("/health"));
  ReconnectingClients slow(backend.port(), 64);
  const auto give_up = std::chrono::steady_clock::now() + seconds(30);
  int answered = 0;
  // Again and again, until every slow client has been cut three times on average,
  // within bounds of count and time.
  for (int attempt = 0;
       attempt < 1000 && slow.reconnects() < 192 && std::chrono::steady_clock::now() < give_up;
       ++attempt) {
    const std::size_t seen = slow.reconnects();
    const auto health = client->Get("/health");
    ASSERT_TRUE(health) << "no answer within a second, attempt " << attempt + 1 << " after "
                        << slow.reconnects() << " reconnects";
    EXPECT_EQ(health->status, 200);
    ++answered;
    // Paced: at the next cut, or a fifth of a second on.
    slow.awaitReconnectAfter(seen, milliseconds(200));
  }
  EXPECT_GE(slow.reconnects(), 192U) << "the slow clients were never cut";
  std::cout << answered << " answers to /health while the slow clients reconnected "
            << slow.reconnects() << " times\n";
}

// A line every 200 ms gives about five lines before the deadline of one second. The eight seconds
// below only bound the wait if the server does not cut the connection.
TEST(SlowClients, AHeadThatTricklesInIsCutAtItsDeadline) {
  const TempDir data;
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.limits.head_deadline = milliseconds(1000);
  });
  std::vector<UniqueFd> slow;
  slow.push_back(connectAndSend(backend.port(), slowHead(backend.port())));
  const Trickler trickler(slow, milliseconds(200));
  // Each line comes well within the idle timeout; only the deadline for the whole head
  // ends it.
  const Received answer = readUntilClosed(slow.front().get(), seconds(8));
  EXPECT_TRUE(answer.closed);
  // A refusal or a silent close are both accepted; only a successful answer would be wrong.
  EXPECT_EQ(answer.bytes.find("200 OK"), std::string::npos) << answer.bytes;
}

// The announced 100000 bytes would take 2000 seconds at the pace used here, so a close within
// eight seconds has to come from the rate limit.
TEST(SlowClients, ABodyThatBarelyMovesIsCut) {
  const TempDir data;
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.limits.body_grace = milliseconds(1000);
    settings.limits.min_body_rate = 1024;
  });
  const int port = backend.port();
  const UniqueFd connection = connectAndSend(
      port, "POST /commit HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                "\r\nX-Sorterra-Token: " + kTestToken +
                "\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
  std::atomic<bool> stop{false};
  // Sending needs a thread of its own because the test reads at the same time. The loop also ends
  // when a send fails after the server has closed.
  std::thread dribble([&] {
    // Ten bytes every 200 ms: 50 bytes a second against the 1024 required.
    while (!stop && ::send(connection.get(), "          ", 10, MSG_NOSIGNAL) > 0) {
      std::this_thread::sleep_for(milliseconds(200));
    }
  });
  const Received answer = readUntilClosed(connection.get(), seconds(8));
  // Has to come before the join; if the server kept the connection open, the thread would go on
  // sending and the join would wait for it.
  stop = true;
  dribble.join();
  EXPECT_TRUE(answer.closed);
  EXPECT_EQ(answer.bytes.find("200 OK"), std::string::npos) << answer.bytes;
}

// Three requests go out in one piece, so the server must keep the bytes it has read beyond the
// first and take them as the next request.
TEST(SlowClients, SeveralRequestsStillShareOneConnection) {
  const TempDir data;
  const RunningBackend backend(data.path());
  const int port = backend.port();
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  const std::string body = R"({"units":[{"id":"a","kind":"fakt","text":"Eins."}]})";
  // The length has to match the body exactly, since the next request starts right behind it. Only
  // the last request asks for the close, which lets the read below end before its timeout.
  const UniqueFd connection =
      connectAndSend(port, "POST /commit HTTP/1.1\r\n" + host + "X-Sorterra-Token: " + kTestToken +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                               body + "GET /health HTTP/1.1\r\n" + host + "\r\n" +
                               "GET /health HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
  const Received answer = readUntilClosed(connection.get(), seconds(10));
  std::size_t answers = 0;
  // Each answer begins with a status line, so counting these counts the successful answers.
  for (std::size_t at = answer.bytes.find("HTTP/1.1 200"); at != std::string::npos;
       at = answer.bytes.find("HTTP/1.1 200", at + 1)) {
    ++answers;
  }
  EXPECT_EQ(answers, 3U) << answer.bytes;
  EXPECT_TRUE(answer.closed);
}

// Uploads that each send their body just fast enough to be kept, forty at once: they
// take a few workers, wait in line for them or are refused, and every other request is
// answered meanwhile.
class TricklingUploads {
 public:
  TricklingUploads(int port, std::size_t count, std::size_t declared) {
    const std::string head =
        "POST /preview/stream HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nX-Sorterra-Token: " + kTestToken +
        "\r\nContent-Type: multipart/form-data; boundary=" + kUploadBoundary +
        "\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n" + partHead();
    for (std::size_t i = 0; i < count; ++i) connections_.push_back(connectAndSend(port, head));
    answers_.resize(count);
    thread_ = std::thread([this] { run(); });
  }
  ~TricklingUploads() {
    stop_ = true;
    thread_.join();
  }
  TricklingUploads(const TricklingUploads&) = delete;
  TricklingUploads& operator=(const TricklingUploads&) = delete;

  // How many were answered with `status` so far.
  std::size_t answered(const std::string& status) {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        answers_.begin(), answers_.end(),
        [&](const std::string& answer) { return answer.starts_with("HTTP/1.1 " + status); }));
  }
  std::string anyAnswer(const std::string& status) {
    const std::lock_guard lock(mutex_);
    for (const std::string& answer : answers_) {
      if (answer.starts_with("HTTP/1.1 " + status)) return answer;
    }
    return {};
  }

 private:
  // The start of the body up to the file's content, which then trickles in.
  static std::string partHead() {
    const std::string body = uploadBody("langsam.txt", "");
    return body.substr(0, body.find("\r\n\r\n") + 4);
  }

  // 2 KB every 100 ms on each: 20 KB/s, above the 16 KiB/s a body must keep up.
  void run() {
    const std::string piece(2048, 'x');
    while (!stop_) {
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        char buffer[4096];
        const ssize_t got = ::recv(connections_[i].get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
          const std::lock_guard lock(mutex_);
          answers_[i].append(buffer, static_cast<std::size_t>(got));
        }
        ::send(connections_[i].get(), piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      std::this_thread::sleep_for(milliseconds(100));
    }
  }

  std::vector<UniqueFd> connections_;
  std::mutex mutex_;
  std::vector<std::string> answers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(SlowClients, HealthIsAnsweredThroughoutWhileFortyUploadsTrickleIn) {
  const TempDir data;
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.limits.upload_queue_wait = milliseconds(2000);
  });
  auto client = backend.bareClient();
  client->set_connection_timeout(seconds(1));
  client->set_read_timeout(seconds(1));
  TricklingUploads uploads(backend.port(), 40, 100 * 1024 * 1024);
  const std::size_t waiting = 40 - BackendSettings{}.limits.upload_workers;
  const auto give_up = std::chrono::steady_clock::now() + seconds(20);
  int probes = 0;
  // Probed every fifth of a second, until the uploads beyond their workers have been
  // refused and a little longer.
  for (; probes < 100 && std::chrono::steady_clock::now() < give_up &&
         (probes < 25 || uploads.answered("503") < waiting);
       ++probes) {
    const auto health = client->Get("/health");
    ASSERT_TRUE(health) << "no answer within a second, probe " << probes + 1;
    EXPECT_EQ(health->status, 200);
    std::this_thread::sleep_for(milliseconds(200));
  }
  EXPECT_EQ(uploads.answered("503"), waiting) << "uploads beyond their workers were not refused";
  EXPECT_NE(uploads.anyAnswer("503").find("Alle Plätze für Uploads sind belegt"), std::string::npos)
      << uploads.anyAnswer("503");
  std::cout << probes << " answers to /health while 40 uploads trickled in\n";
}

TEST(SlowClients, ABodyIsCutWhenItsSizeAllowsNoMoreTime) {
  const TempDir data;
  // 400 KB at 100 KB/s at the least: cut after the grace and four seconds, though the
  // body keeps moving at 50 KB/s, well above the 1 KiB/s a body must keep up.
  const RunningBackend backend(data.path(), [](BackendSettings& settings) {
    settings.limits.body_grace = milliseconds(1000);
    settings.limits.min_body_rate = 1024;
    settings.limits.min_whole_body_rate = 100 * 1000;
  });
  const int port = backend.port();
  const std::size_t declared = 400 * 1000;
  const UniqueFd connection =
      connectAndSend(port, "POST /commit HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                               "\r\nX-Sorterra-Token: " + kTestToken +
                               "\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(declared) + "\r\n\r\n");
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> sent{0};
  const auto start = std::chrono::steady_clock::now();
  std::thread dribble([&] {
    const std::string piece(5000, ' ');
    while (!stop &&
           sent<declared&& ::send(connection.get(), piece.data(), piece.size(), MSG_NOSIGNAL)> 0) {
      sent += piece.size();
      std::this_thread::sleep_for(milliseconds(100));
    }
  });
  const Received answer = readUntilClosed(connection.get(), seconds(15));
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  dribble.join();
  EXPECT_TRUE(answer.closed);
  EXPECT_LT(sent.load(), declared) << "the whole body went through";
  EXPECT_LT(took, seconds(7));
  EXPECT_EQ(answer.bytes.find("200 OK"), std::string::npos) << answer.bytes;
}

}  // namespace
}  // namespace sorterra::testing
