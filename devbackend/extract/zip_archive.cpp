/*
 * Opens a ZIP file read-only through libzip and unpacks single entries into memory. A failed open
 * leaves archive_ null; entryNames then returns an empty list and read returns nothing, so neither
 * needs valid() to be asked first.
 */
#include "extract/zip_archive.hpp"

namespace sorterra {
namespace {

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file) {
  int error = 0;
  archive_.reset(zip_open(file.c_str(), ZIP_RDONLY, &error));
}

std::vector<std::string> ZipArchive::entryNames() const {
  std::vector<std::string> names;
  if (!archive_) return names;
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Entries without a readable name are skipped, so a position in the result need not be the
    // entry's index in the archive.
    if (const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0)) {
      names.emplace_back(name);
    }
  }
  return names;
}

std::optional<std::string> ZipArchive::read(const std::string& name, std::size_t max_bytes) const {
  if (!archive_) return std::nullopt;
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen(archive_.get(), name.c_str(), 0));
  if (!entry) return std::nullopt;
  std::string content;
  char buffer[65536];
  while (true) {
    // The size in the directory can lie; the bytes actually read decide.
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    // Checked before appending, so content never grows past max_bytes; an entry of exactly
    // max_bytes still passes.
    if (content.size() + static_cast<std::size_t>(n) > max_bytes) return std::nullopt;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

}  // namespace sorterra
