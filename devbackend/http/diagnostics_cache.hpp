#pragma once

#include <chrono>
#include <mutex>
#include <optional>

namespace sorterra {

// What /diagnostics reports of the machine: whether Tesseract is installed and a local
// language model service (Ollama) listens.
struct ToolStatus {
  bool tesseract = false;
  bool ollama = false;
};

// The tool checks, made at most once per `lifetime`: a check searches the program path
// and probes a port, and an overview asks at every start. Callers at once share one
// check.
class DiagnosticsCache {
 public:
  explicit DiagnosticsCache(std::chrono::milliseconds lifetime = std::chrono::seconds(5))
      : lifetime_(lifetime) {}

  ToolStatus current();

 private:
  using Clock = std::chrono::steady_clock;

  const std::chrono::milliseconds lifetime_;
  std::mutex mutex_;
  std::optional<Clock::time_point> checked_;
  ToolStatus status_;
};

}  // namespace sorterra
