#pragma once

#include <zip.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorterra {

// Read access to the entries of a ZIP file (the container of .docx, .pptx and .xlsx).
class ZipArchive {
 public:
  // valid() is false when the file is no readable ZIP archive.
  explicit ZipArchive(const std::filesystem::path& file);
  bool valid() const { return archive_ != nullptr; }

  std::vector<std::string> entryNames() const;
  // The entry's bytes; nothing when it is missing, unreadable or larger than
  // `max_bytes` unpacked, so that a crafted archive cannot fill the memory.
  std::optional<std::string> read(const std::string& name, std::size_t max_bytes) const;

 private:
  struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
  };
  std::unique_ptr<zip_t, Discard> archive_;
};

}  // namespace sorterra
