/*
 * Reads ZIP archives from memory through libzip, behind the common reader interface. Opening wraps
 * the caller's bytes in a libzip source, opens a read-only archive over it and collects name and
 * link flag of each entry in libzip's order. A position in that list is therefore also the libzip
 * index used when the entry is copied out later. Owning pointers hold the handles, so early
 * returns release them.
 */
#include <zip.h>

#include <array>
#include <memory>

#include "updater/zip_reader.hpp"

namespace orvalen {
namespace {

struct ArchiveDeleter {
  // Read-only: nothing to write back.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryDeleter {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
// Needed only until an archive has taken the source over.
struct SourceDeleter {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDeleter>;

// Unix file types in the high half of the external attributes.
constexpr zip_uint32_t kTypeMask = 0170000;
constexpr zip_uint32_t kSymbolicLink = 0120000;

// Owns a libzip error, which may hold allocated text. Copying is disabled because two copies would
// release the same text; text() returns its own string, which may outlive the error.
class ZipError {
 public:
  ZipError() { zip_error_init(&error_); }
  ~ZipError() { zip_error_fini(&error_); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;
  zip_error_t* get() { return &error_; }
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // The mode counts only if a Unix system wrote the entry. Attributes 0xA1FF0000 shift down to
  // 0120777, and the mask leaves 0120000, a link.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kSymbolicLink;
}

class LibzipReader : public ZipReader {
 public:
  LibzipReader(Archive archive, std::vector<ZipEntry> entries)
      : archive_(std::move(archive)), entries_(std::move(entries)) {}

  const std::vector<ZipEntry>& entries() const override { return entries_; }

  // Content goes out in chunks of up to 64 KiB, so after a failure `out` may already hold the
  // beginning of the entry. An index past the list makes at() throw.
  Status copyEntry(std::size_t index, std::ostream& out) override {
    const std::string& name = entries_.at(index).name;
    const std::unique_ptr<zip_file_t, EntryDeleter> entry(
        zip_fopen_index(archive_.get(), index, 0));
    if (!entry) {
      return Status::failure(ErrorKind::InvalidData,
                             "Der Eintrag \"" + name + "\" des Update-Archivs ist nicht lesbar: " +
                                 zip_strerror(archive_.get()));
    }
    std::array<char, 64 * 1024> buffer;
    for (;;) {
      const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
      if (read < 0) {
        return Status::failure(ErrorKind::InvalidData,
                               "Der Eintrag \"" + name + "\" des Update-Archivs ist beschädigt.");
      }
      // Reading on until 0 matters: libzip compares the checksum when it reaches the end of the
      // data and reports a mismatch as a negative result.
      if (read == 0) return success();
      out.write(buffer.data(), static_cast<std::streamsize>(read));
    }
  }

 private:
  Archive archive_;
  std::vector<ZipEntry> entries_;
};

}  // namespace

Result<std::unique_ptr<ZipReader>> openLibzipReader(std::string_view bytes) {
  using Answer = Result<std::unique_ptr<ZipReader>>;
  ZipError error;
  std::unique_ptr<zip_source_t, SourceDeleter> source(
      zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get()));
  if (!source)
    return Answer::failure(ErrorKind::InvalidData,
                           "Das Update-Archiv ist nicht lesbar: " + error.text());
  // If this fails, the source still belongs to the pointer above, which frees it on return.
  Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY, error.get()));
  if (!archive)
    return Answer::failure(ErrorKind::InvalidData,
                           "Das Update-Archiv ist nicht lesbar: " + error.text());
  static_cast<void>(source.release());  // the archive owns it now

  std::vector<ZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    // libzip returns the name as UTF-8 and converts one it takes for the old DOS code page,
    // whereas the zlib reader refuses names that are not UTF-8.
    const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (name == nullptr) {
      return Answer::failure(ErrorKind::InvalidData, "Das Update-Archiv ist nicht lesbar: " +
                                                         std::string(zip_strerror(archive.get())));
    }
    entries.push_back({name, isSymbolicLink(archive.get(), index)});
  }
  return std::unique_ptr<ZipReader>(
      std::make_unique<LibzipReader>(std::move(archive), std::move(entries)));
}

}  // namespace orvalen
