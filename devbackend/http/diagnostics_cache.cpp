/*
 * Keeps one tool status behind a mutex that stays locked through a check, so a caller arriving
 * meanwhile waits and then gets the fresh result.
 */
#include "http/diagnostics_cache.hpp"

#include "extract/tool_text.hpp"
#include "sys/port_probe.hpp"

namespace sorterra {
namespace {

constexpr std::uint16_t kOllamaPort = 11434;
constexpr std::chrono::milliseconds kOllamaProbeTimeout{300};

}  // namespace

ToolStatus DiagnosticsCache::current() {
  const std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  if (!checked_ || now - *checked_ >= lifetime_) {
    status_ = {.tesseract = tesseractAvailable(),
               .ollama = loopbackPortAccepts(kOllamaPort, kOllamaProbeTimeout)};
    // Read again after the probes, so their own duration does not use up the lifetime.
    checked_ = Clock::now();
  }
  return status_;
}

}  // namespace sorterra
