#pragma once

#include <cstdint>

#include "extract/file_format.hpp"

namespace sorterra {

// What a preview's worker needs besides its text: the program, its libraries, the
// knowledge base it compares with.
inline constexpr std::uint64_t kWorkerBaseMemory = 128ULL << 20;

// The share of memory that a preview reserves for a file of `bytes` in `format`, at
// most `most`. Plain text, Markdown and HTML are never longer than their file, and
// distilling takes about forty bytes per byte of text; for the other formats the text
// is not known before they are read, and they take `most`.
std::uint64_t jobMemory(FileFormat format, std::uint64_t bytes, std::uint64_t most);

}  // namespace sorterra
