#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>

namespace orvalen {

// Carries numbered messages to a callback that the page registered. The page hands
// them to its callback strictly in number order, whatever order they arrive in.
class EventChannel {
 public:
  using Deliver = std::function<void(std::uint64_t channelId, std::uint64_t index,
                                     const nlohmann::json& message)>;
  using Close = std::function<void(std::uint64_t channelId, std::uint64_t messageCount)>;

  EventChannel(std::uint64_t id, Deliver deliver, Close close)
      : id_(id), deliver_(std::move(deliver)), close_(std::move(close)) {}

  std::uint64_t id() const { return id_; }

  // Safe from any thread; numbers follow the order of the calls.
  void send(const nlohmann::json& message) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    deliver_(id_, next_++, message);
  }

  // Tells the page how many messages there were; nothing is sent afterwards.
  void close() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    close_(id_, next_);
  }

 private:
  std::mutex mutex_;
  std::uint64_t id_;
  Deliver deliver_;
  Close close_;
  std::uint64_t next_ = 0;
  bool closed_ = false;
};

}  // namespace orvalen
