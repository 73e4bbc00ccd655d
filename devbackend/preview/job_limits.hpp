#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace sorterra {

// What the previews running at once may take. Each preview reads its file in a worker
// process of its own (sorterra-dev started again), whose address space is limited to
// what the preview reserved from one budget for all of them; a preview that finds the
// budget spent waits for its share, and past `max_waiting` waiting ones an upload is
// refused with 503 before its body is read.
struct JobLimits {
  std::uint64_t memory_budget = 2ULL << 30;
  // The most one preview reserves, and so may take: enough for about 14 MiB of text.
  std::uint64_t job_memory = 1ULL << 30;
  std::size_t max_waiting = 16;
  // From the start of its worker to the last event, on the clock.
  std::chrono::seconds job_time_limit{600};
  // The program started as worker; empty: sorterra-dev's own executable.
  std::filesystem::path worker_program;
};

}  // namespace sorterra
