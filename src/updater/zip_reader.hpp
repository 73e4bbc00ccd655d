#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace orvalen {

// One entry of a ZIP archive as its central directory lists it.
struct ZipEntry {
  std::string name;  // UTF-8, as stored
  bool symbolicLink = false;
};

// Reads a ZIP archive held in memory. The archive's bytes must outlive the reader.
class ZipReader {
 public:
  virtual ~ZipReader() = default;
  virtual const std::vector<ZipEntry>& entries() const = 0;
  // Writes the content of entry `index` to `out`, checked against its checksum.
  virtual Status copyEntry(std::size_t index, std::ostream& out) = 0;
};

using ZipOpener = Result<std::unique_ptr<ZipReader>> (*)(std::string_view archive);

// With zlib: stored and deflated entries, neither encrypted nor in ZIP64 form. Built
// everywhere; the Windows build extracts with it.
Result<std::unique_ptr<ZipReader>> openZlibZipReader(std::string_view archive);

#ifndef _WIN32
// With libzip, which the Linux build extracts with.
Result<std::unique_ptr<ZipReader>> openLibzipReader(std::string_view archive);
#endif

}  // namespace orvalen
