/*
 * Carries a WorkerTask across a process boundary as a flat list of option and value pairs, and
 * builds the task again on the other side. The two functions must change together: a new field
 * needs its option in both, and the expected count of 9 raised.
 */
#include "preview/worker_task.hpp"

#include <charconv>
#include <map>

namespace sorterra {
namespace {

// The whole text must be a decimal number that fits 64 bits: "12" gives 12, while "", "-1", "12x"
// and an overflowing value give nothing.
std::optional<std::uint64_t> number(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> workerArguments(const WorkerTask& task) {
  const ExtractLimits& limits = task.limits;
  return {"--upload",      task.upload.string(),
          "--name",        task.name,
          "--database",    task.database.string(),
          "--memory",      std::to_string(task.memory),
          "--max-text",    std::to_string(limits.max_text_bytes),
          "--tool-ms",     std::to_string(limits.tool_time_limit.count()),
          "--tool-memory", std::to_string(limits.tool_memory_bytes),
          "--tool-file",   std::to_string(limits.tool_file_bytes),
          "--max-pixels",  std::to_string(limits.max_image_pixels)};
}

std::optional<WorkerTask> parseWorkerArguments(const std::vector<std::string>& args) {
  std::map<std::string, std::string> given;
  // Pairs may come in any order. A repeated option overwrites the first one, so 18 arguments with
  // one repeated leave 8 entries and are refused below; an odd last argument is never read as a
  // pair.
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) given[args[i]] = args[i + 1];
  if (args.size() % 2 != 0 || given.size() != 9) return std::nullopt;
  WorkerTask task;
  task.upload = given["--upload"];
  task.name = given["--name"];
  task.database = given["--database"];
  // For an absent key, operator[] yields an empty text, which number() refuses; a missing number
  // thus ends in nullopt rather than in a limit of 0.
  const auto memory = number(given["--memory"]);
  const auto max_text = number(given["--max-text"]);
  const auto tool_ms = number(given["--tool-ms"]);
  const auto tool_memory = number(given["--tool-memory"]);
  const auto tool_file = number(given["--tool-file"]);
  const auto max_pixels = number(given["--max-pixels"]);
  if (!memory || !max_text || !tool_ms || !tool_memory || !tool_file || !max_pixels) {
    return std::nullopt;
  }
  task.memory = *memory;
  task.limits.max_text_bytes = *max_text;
  task.limits.tool_time_limit = std::chrono::milliseconds(*tool_ms);
  task.limits.tool_memory_bytes = *tool_memory;
  task.limits.tool_file_bytes = *tool_file;
  task.limits.max_image_pixels = *max_pixels;
  return task;
}

}  // namespace sorterra
