#pragma once

#include <zip.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorterra {

// Read access to the entries of a ZIP file (the container of .docx, .pptx and .xlsx),
// bounded against archives built to expand: at most kMaxEntries entries, at most
// kMaxUnpackedBytes unpacked over all reads, and no entry that unpacks to more than
// kMaxInflation times its packed size. A read past a bound throws ExtractionRefused.
class ZipArchive {
 public:
  static constexpr std::size_t kMaxEntries = 10000;
  static constexpr std::size_t kMaxUnpackedBytes = 256 * 1024 * 1024;
  // Office XML packs 10 to 50 times; a bomb packs a thousand times and more.
  static constexpr std::size_t kMaxInflation = 200;
  // Entries smaller than this are not judged by their inflation: tiny parts pack well.
  static constexpr std::size_t kInflationGrace = 1024 * 1024;

  // valid() is false when the file is no readable ZIP archive; ExtractionRefused when
  // it has more than kMaxEntries entries.
  explicit ZipArchive(const std::filesystem::path& file);
  bool valid() const { return archive_ != nullptr; }

  std::vector<std::string> entryNames() const;
  // The entry's bytes; nothing when it is missing or unreadable. ExtractionRefused when
  // it unpacks to more than `max_bytes` or past the bounds above.
  std::optional<std::string> read(const std::string& name, std::size_t max_bytes) const;

 private:
  struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
  };
  std::unique_ptr<zip_t, Discard> archive_;
  mutable std::size_t unpacked_ = 0;
};

}  // namespace sorterra
