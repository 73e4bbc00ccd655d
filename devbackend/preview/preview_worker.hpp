#pragma once

#include <string>
#include <vector>

namespace sorterra {

// The worker process of one preview: reads the task from `args` (what follows
// kWorkerOption), runs its PreviewJob and writes the events to standard output. The
// server relays them, and ends the worker when the client leaves or time runs out. A
// file that needs more memory than the worker was given ends with an error event.
int runPreviewWorker(const std::vector<std::string>& args);

}  // namespace sorterra
