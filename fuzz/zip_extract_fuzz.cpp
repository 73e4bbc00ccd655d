// Update archives, extracted into a fresh folder deep inside a sandbox folder, by each
// reader (libzip, which Linux uses, and the zlib reader of the Windows build). Nothing
// may appear anywhere in the sandbox but below the target, and no entry may land where
// a careless extractor would have put it outside.
#include <stdlib.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "updater/zip_extract.hpp"
#include "updater/zip_reader.hpp"

using orvalen::fuzz::check;
namespace fs = std::filesystem;

namespace {

// A private sandbox for the whole run, in the temporary-files folder; libFuzzer ends
// the process without running exit handlers, so scripts/run-fuzz gives each run its
// own TMPDIR and removes it afterwards.
const fs::path& sandbox() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "orvalen-zip-fuzz.XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "no sandbox folder");
    return fs::path(pattern);
  }();
  return folder;
}

// The entry names as stored, read with libzip directly.
std::vector<std::string> entryNames(std::string_view bytes) {
  std::vector<std::string> names;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    if (source != nullptr) zip_source_free(source);
  } else {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) {
        names.emplace_back(name);
      }
    }
    zip_discard(archive);
  }
  zip_error_fini(&error);
  return names;
}

// Whether `path` lies at or below `folder`, both normal.
bool inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

void extractChecked(std::string_view bytes, orvalen::ZipOpener open) {
  const fs::path outer = sandbox() / "a" / "b" / "c";
  const fs::path target = outer / "target";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sandbox())) {
    fs::remove_all(entry.path(), error);
  }
  fs::create_directories(target, error);
  check(!error, "the target folder cannot be made");

  // Where the names would lead when taken as they are, when that is outside the target
  // and nothing is there yet ("/tmp" is always there).
  std::vector<fs::path> pointedAt;
  for (std::string name : entryNames(bytes)) {
    for (char& c : name) c = c == '\\' ? '/' : c;
    const fs::path naive = (target / name).lexically_normal();
    if (!inside(naive, target) && !fs::exists(fs::symlink_status(naive, error))) {
      pointedAt.push_back(naive);
    }
  }

  const orvalen::Status extracted = orvalen::extractZip(bytes, target, open);
  if (!extracted) check(!extracted.error().empty(), "a refused archive without a reason");

  for (auto it = fs::recursive_directory_iterator(sandbox()); it != fs::end(it); ++it) {
    const fs::path& path = it->path();
    check(inside(path, target) || inside(target, path), "something written outside the target");
    check(!it->is_symlink(), "a symbolic link extracted");
  }
  for (const fs::path& path : pointedAt) {
    check(!fs::exists(fs::symlink_status(path, error)), "an entry written where its name points");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orvalen::fuzz::asText(data, size);
  extractChecked(bytes, orvalen::openLibzipReader);
  extractChecked(bytes, orvalen::openZlibZipReader);
  return 0;
}
