/*
 * Reads ZIP entries into memory through libzip and counts the bytes while they are unpacked. What
 * cannot be read gives an empty result, while a broken bound throws ExtractionRefused. The total
 * in `unpacked_` runs across all reads of one archive.
 */
#include "extract/zip_archive.hpp"

#include <algorithm>

#include "extract/text_budget.hpp"

namespace sorterra {
namespace {

constexpr std::size_t kMebibyte = 1024 * 1024;

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

// A failed open leaves `archive_` null, which the other methods check before they use it.
ZipArchive::ZipArchive(const std::filesystem::path& file) {
  int error = 0;
  archive_.reset(zip_open(file.c_str(), ZIP_RDONLY, &error));
  if (archive_ && zip_get_num_entries(archive_.get(), 0) > static_cast<zip_int64_t>(kMaxEntries)) {
    throw ExtractionRefused("sie hat mehr als " + std::to_string(kMaxEntries) + " Einträge");
  }
}

std::vector<std::string> ZipArchive::entryNames() const {
  std::vector<std::string> names;
  if (!archive_) return names;
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // Entries without a readable name are skipped, so a position in the result need not be the
    // entry's index.
    if (const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0)) {
      names.emplace_back(name);
    }
  }
  return names;
}

std::optional<std::string> ZipArchive::read(const std::string& name, std::size_t max_bytes) const {
  if (!archive_) return std::nullopt;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen(archive_.get(), name.c_str(), 0));
  if (!entry) return std::nullopt;
  // The sizes in the directory can lie; the bytes actually unpacked decide.
  const std::size_t packed = std::max<std::size_t>(stat.comp_size, 1);
  // 1,000 packed bytes would allow 200,000, so the grace of 1 MiB applies; 10,000 packed bytes
  // allow 2,000,000.
  const std::size_t allowed = std::max(kInflationGrace, packed * kMaxInflation);
  std::string content;
  char buffer[65536];
  while (true) {
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const auto count = static_cast<std::size_t>(n);
    // All three bounds are checked before the chunk is appended, so `content` never grows past
    // them.
    if (content.size() + count > max_bytes) {
      throw ExtractionRefused("der Teil »" + name + "« ist entpackt größer als " +
                              std::to_string(max_bytes / kMebibyte) + " MiB");
    }
    if (content.size() + count > allowed) {
      throw ExtractionRefused("der Teil »" + name + "« wächst beim Entpacken auf mehr als das " +
                              std::to_string(kMaxInflation) + "-Fache");
    }
    // `unpacked_` never exceeds the maximum, so this subtraction cannot wrap.
    if (count > kMaxUnpackedBytes - unpacked_) {
      throw ExtractionRefused("sie ist entpackt größer als " +
                              std::to_string(kMaxUnpackedBytes / kMebibyte) + " MiB");
    }
    // Reading the same entry twice counts twice, and bytes of a read that fails later stay
    // counted.
    unpacked_ += count;
    content.append(buffer, count);
  }
  return content;
}

}  // namespace sorterra
