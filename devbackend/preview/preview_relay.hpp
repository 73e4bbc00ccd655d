#pragma once

#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "preview/memory_budget.hpp"
#include "preview/upload.hpp"
#include "sys/limited_child.hpp"

namespace sorterra {

struct BackendContext;

// The refusal of an upload that finds `waiting` previews waiting already (Unavailable:
// the client may ask again soon).
orvalen::Failure previewLineFull(std::size_t waiting);

// The server's side of one preview: it waits for the preview's share of the memory
// budget, starts the worker process within that share and relays the worker's events
// to the client as they come. When the client leaves, time runs out or sorterra-dev
// stops, the worker is ended at once, with everything it started; whatever way the
// preview ends, its share and its upload are given back.
class PreviewRelay {
 public:
  // Refused with previewLineFull when the line of waiting previews is full.
  static orvalen::Result<std::shared_ptr<PreviewRelay>> start(Upload upload,
                                                              BackendContext& context);
  PreviewRelay(Upload upload, BackendContext& context, MemoryBudget::Share share);

  // One step, taking at most a fraction of a second; false when the client has gone
  // or sorterra-dev stops.
  bool advance(httplib::DataSink& sink);

 private:
  enum class State { kReceived, kWaiting, kStarting, kRelaying, kFinished };
  using Clock = std::chrono::steady_clock;

  bool wait(httplib::DataSink& sink);
  bool start(httplib::DataSink& sink);
  bool relay(httplib::DataSink& sink);
  // Ends the stream with an error event after what has been relayed.
  bool fail(httplib::DataSink& sink, const std::string& message);

  Upload upload_;
  BackendContext& context_;
  std::uint64_t bytes_ = 0;
  std::optional<MemoryBudget::Share> share_;
  std::size_t ahead_said_ = 0;
  State state_ = State::kReceived;
  Clock::time_point deadline_;
  std::optional<LimitedChild> worker_;
  // The last two bytes relayed: whether they end an event.
  std::string tail_ = "\n\n";
  bool betweenEvents() const { return tail_ == "\n\n"; }
};

}  // namespace sorterra
