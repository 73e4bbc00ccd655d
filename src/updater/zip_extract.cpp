/*
 * Unpacks an update archive in two passes and then looks for the installer in the result. The
 * first pass runs each entry's name through unsafeName and targetPath and collects the targets in
 * a plan; the second creates the folders and files from that plan. This order must stay, because a
 * refusal may come only while nothing has been written. A failure in the second pass ends the
 * extraction but leaves the entries written before it in place.
 */
#include "updater/zip_extract.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

#include "updater/updater_paths.hpp"

namespace orvalen {
namespace fs = std::filesystem;
namespace {

// The message promises that nothing is extracted, so this is only for use before the first write;
// later failures are reported as Io.
Status refused(const std::string& name, const std::string& why) {
  return Status::failure(ErrorKind::Refused,
                         "Das Update-Archiv enthält den unzulässigen Eintrag \"" + name + "\" (" +
                             why + "); es wird nichts entpackt.");
}

// "CON", "nul.txt", "COM1.log": names that Windows takes for devices in any folder.
bool reservedOnWindows(std::string_view part) {
  // Only the part before the first dot counts, without trailing spaces and in capitals: "nul.txt"
  // gives "NUL" and "CON .log" gives "CON". "com10" has five characters and so passes the size
  // check below as an ordinary name.
  std::string stem(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// Why the name may not be extracted, or nothing when it may.
std::optional<std::string> unsafeName(std::string_view name) {
  if (name.empty()) return "leerer Name";
  if (name.find('\0') != std::string_view::npos) return "Nullzeichen im Namen";
  // Also "\\server\share": a network path.
  if (name.front() == '/' || name.front() == '\\') return "absoluter Pfad";
  // ":" makes a drive letter ("C:x") or, on NTFS, a hidden data stream.
  if (name.find(':') != std::string_view::npos) return "Laufwerk oder Datenstrom";
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "\"..\" führt aus dem Zielordner";
    if (reservedOnWindows(part)) return "Gerätename unter Windows";
    // The last part has no separator after it. Without this break, npos + 1 would wrap to 0 and
    // the loop would start again at the first part.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

// The target inside `folder`; the name has passed unsafeName, and this checks again
// on the resulting path so that no reading of separators can lead outside.
std::optional<fs::path> targetPath(const fs::path& folder, std::string_view name) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const fs::path base = folder.lexically_normal();
  const fs::path target = (base / pathFromUtf8(relative)).lexically_normal();
  // Works on the text of the paths alone, without asking the file system. For the folder /t, "a/b"
  // gives "a/b" here, while "../x" becomes /x and gives "../x", which is turned down. The result
  // is empty when the two paths have different roots.
  const fs::path inside = target.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return target;
}

Status writeEntry(ZipReader& reader, std::size_t index, const fs::path& target) {
  std::error_code error;
  // An archive may hold "docs/a.txt" without an entry for "docs/", so the parent folders are made
  // here. The error is checked together with the stream below.
  fs::create_directories(target.parent_path(), error);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (error || !out) {
    return Status::failure(ErrorKind::Io,
                           "Die Datei \"" + utf8Text(target) + "\" lässt sich nicht anlegen.");
  }
  ORVALEN_TRY(reader.copyEntry(index, out));
  // Closing flushes what is still buffered, so a full disk can show only here; the check must come
  // after it.
  out.close();
  if (!out) {
    return Status::failure(ErrorKind::Io,
                           "Die Datei \"" + utf8Text(target) + "\" lässt sich nicht schreiben.");
  }
  return success();
}

}  // namespace

Status extractZip(std::string_view archive, const fs::path& folder, ZipOpener open) {
  const std::unique_ptr<ZipReader> reader = ORVALEN_TRY(open(archive));
  struct Planned {
    std::size_t index;
    fs::path target;
    bool directory;
  };
  std::vector<Planned> plan;
  const std::vector<ZipEntry>& entries = reader->entries();
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::string& name = entries[index].name;
    if (const auto why = unsafeName(name)) return refused(name, *why);
    if (entries[index].symbolicLink) return refused(name, "symbolischer Link");
    const auto target = targetPath(folder, name);
    if (!target) return refused(name, "außerhalb des Zielordners");
    // back() needs a name that is not empty, which unsafeName has ensured.
    const bool directory = name.back() == '/' || name.back() == '\\';
    plan.push_back({index, *target, directory});
  }

  for (const Planned& entry : plan) {
    if (entry.directory) {
      std::error_code failed;
      // A folder that exists already, perhaps made for an earlier file in it, is no error.
      fs::create_directories(entry.target, failed);
      if (failed) {
        return Status::failure(ErrorKind::Io, "Der Ordner \"" + utf8Text(entry.target) +
                                                  "\" lässt sich nicht anlegen.");
      }
      continue;
    }
    ORVALEN_TRY(writeEntry(*reader, entry.index, entry.target));
  }
  return success();
}

Status extractZip(std::string_view archive, const fs::path& folder) {
#ifdef _WIN32
  return extractZip(archive, folder, openZlibZipReader);
#else
  return extractZip(archive, folder, openLibzipReader);
#endif
}

std::optional<fs::path> findInstaller(const fs::path& folder,
                                      const std::vector<std::string>& extensions) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Not through links: only what the archive itself put there counts.
    if (!fs::is_regular_file(it->symlink_status(error))) continue;
    const std::string extension = utf8Text(it->path().extension());
    // The order of `extensions` gives no preference: with {"exe", "msi"}, an MSI listed first by
    // the file system wins over a later EXE.
    for (const std::string& wanted : extensions) {
      if (extension == "." + wanted) return it->path();
    }
  }
  return std::nullopt;
}

}  // namespace orvalen
