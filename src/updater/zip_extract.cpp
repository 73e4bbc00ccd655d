#include "updater/zip_extract.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>

#include "updater/updater_paths.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

struct ArchiveDeleter {
  // Read-only: nothing to write back.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryDeleter {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
struct SourceDeleter {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDeleter>;

// Unix file types in the high half of the external attributes.
constexpr zip_uint32_t kTypeMask = 0170000;
constexpr zip_uint32_t kSymbolicLink = 0120000;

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

Status refused(const std::string& name, const std::string& why) {
  return Status::failure("Das Update-Archiv enthält den unzulässigen Eintrag \"" + name + "\" (" +
                         why + "); es wird nichts entpackt.");
}

// Why the name may not be extracted, or nothing when it may.
std::optional<std::string> unsafeName(std::string_view name) {
  if (name.empty()) return "leerer Name";
  if (name.front() == '/' || name.front() == '\\') return "absoluter Pfad";
  // ":" makes a drive letter ("C:x") or, on NTFS, a hidden data stream.
  if (name.find(':') != std::string_view::npos) return "Laufwerk oder Datenstrom";
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "\"..\" führt aus dem Zielordner";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kSymbolicLink;
}

// The target inside `folder`; the name has passed unsafeName, and this checks again
// on the resulting path so that no reading of separators can lead outside.
std::optional<fs::path> targetPath(const fs::path& folder, std::string_view name) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const fs::path base = folder.lexically_normal();
  const fs::path target = (base / pathFromUtf8(relative)).lexically_normal();
  const fs::path inside = target.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return target;
}

Status writeEntry(zip_t* archive, zip_uint64_t index, const fs::path& target,
                  const std::string& name) {
  const std::unique_ptr<zip_file_t, EntryDeleter> entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    return Status::failure("Der Eintrag \"" + name +
                           "\" des Update-Archivs ist nicht lesbar: " + zip_strerror(archive));
  }
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (error || !out) {
    return Status::failure("Die Datei \"" + utf8Text(target) + "\" lässt sich nicht anlegen.");
  }
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (read < 0) {
      return Status::failure("Der Eintrag \"" + name + "\" des Update-Archivs ist beschädigt.");
    }
    if (read == 0) break;
    out.write(buffer.data(), static_cast<std::streamsize>(read));
  }
  out.close();
  if (!out) {
    return Status::failure("Die Datei \"" + utf8Text(target) + "\" lässt sich nicht schreiben.");
  }
  return success();
}

}  // namespace

Status extractZip(std::string_view bytes, const fs::path& folder) {
  ZipError error;
  std::unique_ptr<zip_source_t, SourceDeleter> source(
      zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get()));
  if (!source) return Status::failure("Das Update-Archiv ist nicht lesbar: " + error.text());
  const Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY, error.get()));
  if (!archive) return Status::failure("Das Update-Archiv ist nicht lesbar: " + error.text());
  static_cast<void>(source.release());  // the archive owns it now

  struct Planned {
    zip_uint64_t index;
    std::string name;
    fs::path target;
    bool directory;
  };
  std::vector<Planned> plan;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (rawName == nullptr) {
      return Status::failure("Das Update-Archiv ist nicht lesbar: " +
                             std::string(zip_strerror(archive.get())));
    }
    const std::string name(rawName);
    if (const auto why = unsafeName(name)) return refused(name, *why);
    if (isSymbolicLink(archive.get(), index)) return refused(name, "symbolischer Link");
    const auto target = targetPath(folder, name);
    if (!target) return refused(name, "außerhalb des Zielordners");
    const bool directory = name.back() == '/' || name.back() == '\\';
    plan.push_back({index, name, *target, directory});
  }

  for (const Planned& entry : plan) {
    if (entry.directory) {
      std::error_code failed;
      fs::create_directories(entry.target, failed);
      if (failed) {
        return Status::failure("Der Ordner \"" + utf8Text(entry.target) +
                               "\" lässt sich nicht anlegen.");
      }
      continue;
    }
    if (Status written = writeEntry(archive.get(), entry.index, entry.target, entry.name);
        !written) {
      return written;
    }
  }
  return success();
}

std::optional<fs::path> findInstaller(const fs::path& folder,
                                      const std::vector<std::string>& extensions) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Not through links: only what the archive itself put there counts.
    if (!fs::is_regular_file(it->symlink_status(error))) continue;
    const std::string extension = utf8Text(it->path().extension());
    for (const std::string& wanted : extensions) {
      if (extension == "." + wanted) return it->path();
    }
  }
  return std::nullopt;
}

}  // namespace orvalen
