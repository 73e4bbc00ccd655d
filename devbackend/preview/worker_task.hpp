#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "extract/extract_limits.hpp"

namespace sorterra {

// The first argument that makes sorterra-dev a preview's worker instead of a server.
inline constexpr const char* kWorkerOption = "--preview-worker";

// What a worker process is told: the preview of one uploaded file, against the
// knowledge base, within the share of memory it was started with.
struct WorkerTask {
  std::filesystem::path upload;    // the uploaded file, which the server keeps
  std::string name;                // the file name the client gave
  std::filesystem::path database;  // the knowledge base, read for duplicates
  std::uint64_t memory = 0;        // the worker's share, for the text that refuses a file
  ExtractLimits limits;
};

// The arguments after kWorkerOption that carry `task`, and the task they carry.
std::vector<std::string> workerArguments(const WorkerTask& task);
std::optional<WorkerTask> parseWorkerArguments(const std::vector<std::string>& args);

}  // namespace sorterra
