#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "extract/extract_limits.hpp"
#include "sys/run_process.hpp"

namespace sorterra {

// Runs an external reader (pdftotext, Tesseract, pdftoppm) on an uploaded file within
// the limits that every reader gets from `limits`: its time, its memory, the files it
// may write and one thread for Tesseract's OpenMP (a thread for each core would take
// memory and processors that other uploads need). At most `max_output` bytes of its
// standard output are kept.
ProcessResult runTool(const std::filesystem::path& program, const std::vector<std::string>& args,
                      std::size_t max_output, const ExtractLimits& limits);

}  // namespace sorterra
