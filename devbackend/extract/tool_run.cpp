/*
 * Translates ExtractLimits into the options of runProcess, so readers differ only in program,
 * arguments and output cap.
 */
#include "extract/tool_run.hpp"

namespace sorterra {

// A time limit of 1500 ms is rounded up to 2 s, which gives 3 s of processor time.
ProcessResult runTool(const std::filesystem::path& program, const std::vector<std::string>& args,
                      std::size_t max_output, const ExtractLimits& limits) {
  // Processor time as a backstop only: the clock stops the reader first.
  const auto cpu =
      std::chrono::ceil<std::chrono::seconds>(limits.tool_time_limit) + std::chrono::seconds(1);
  return runProcess(program, args,
                    {.max_output = max_output,
                     .time_limit = limits.tool_time_limit,
                     .child = {.address_space = limits.tool_memory_bytes,
                               .cpu_time = cpu,
                               .file_size = limits.tool_file_bytes,
                               .environment = {"OMP_THREAD_LIMIT=1"}}});
}

}  // namespace sorterra
