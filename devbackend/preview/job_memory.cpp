/*
 * Works out how much memory a preview reserves, from its format and file size.
 */
#include "preview/job_memory.hpp"

#include <algorithm>

namespace sorterra {
namespace {

constexpr std::uint64_t kMemoryPerTextByte = 64;

}  // namespace

std::uint64_t jobMemory(FileFormat format, std::uint64_t bytes, std::uint64_t most) {
  switch (format) {
    case FileFormat::Text:
    case FileFormat::Markdown:
    case FileFormat::Html:
      // Dividing the room avoids an overflow in the product: with 1 GiB as most, 896 MiB remain,
      // enough for 14 MiB of text.
      if (bytes <= (most - std::min(most, kWorkerBaseMemory)) / kMemoryPerTextByte) {
        return std::min(most, kWorkerBaseMemory + bytes * kMemoryPerTextByte);
      }
      return most;
    case FileFormat::Video:
    case FileFormat::Audio:
    case FileFormat::Unknown:
      return std::min(most, kWorkerBaseMemory);  // refused before anything is read
    default:
      return most;
  }
}

}  // namespace sorterra
