/*
 * Walks a watched folder and collects the files to offer, with their stamps. The root is checked
 * first, and only a readable folder gets the state Found. A queue then holds the folders still to
 * visit, and the limits either skip an entry or end the walk, keeping what was found so far.
 */
#include "sources/folder_scan.hpp"

#include <deque>
#include <system_error>
#include <utility>

#include "platform/hidden_file.hpp"
#include "sources/ingest_files.hpp"

namespace orvalen {

FolderScan scanFolder(const std::filesystem::path& root, const ScanLimits& limits) {
  FolderScan scan;
  std::error_code error;
  // The watched folder itself may be a link the user chose; nothing below it is followed.
  const auto status = std::filesystem::status(root, error);
  if (error || !std::filesystem::exists(status)) return scan;
  if (!std::filesystem::is_directory(status)) {
    scan.state = FolderScan::State::Unreadable;
    scan.problem = "Das ist kein Ordner (mehr).";
    return scan;
  }
  // Opened only to learn whether the root can be read: the loop below passes over such an error in
  // silence.
  std::filesystem::directory_iterator probe(root, error);
  if (error) {
    scan.state = FolderScan::State::Unreadable;
    scan.problem = "Der Ordner lässt sich nicht lesen (" + error.message() + ").";
    return scan;
  }
  scan.state = FolderScan::State::Found;

  // Breadth first, so that the limits leave out the deepest and last entries.
  std::deque<std::pair<std::filesystem::path, int>> pending{{root, 0}};
  std::size_t entries = 0;
  while (!pending.empty()) {
    auto [folder, depth] = std::move(pending.front());
    pending.pop_front();
    scan.folders.push_back(folder);
    // A subfolder that cannot be read holds nothing to offer.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::filesystem::directory_entry& entry = *it;
      // Counted before any filter, so hidden names use up the limit too. With a limit of 2, the
      // third name ends the whole walk.
      if (++entries > limits.entries) {
        scan.incomplete = true;
        return scan;
      }
      const std::string name = pathText(entry.path().filename());
      if (hiddenOrTemporaryName(name) || hiddenBySystem(entry.path())) continue;
      std::error_code kindError;
      // The kind is that of the entry itself, so a link is neither a folder nor a regular file and
      // drops out below.
      const auto kind = entry.symlink_status(kindError);
      if (kindError) continue;
      if (std::filesystem::is_directory(kind)) {
        // Visited and queued folders count together. With a limit of 2, the root alone gives 1 and
        // a first subfolder is queued; the next one finds 2 and is left out.
        if (depth + 1 > limits.depth || scan.folders.size() + pending.size() >= limits.folders) {
          scan.incomplete = true;
          continue;
        }
        pending.emplace_back(entry.path(), depth + 1);
        continue;
      }
      if (!std::filesystem::is_regular_file(kind) || !ingestibleName(name)) continue;
      const auto stamp = regularFileStamp(entry.path());
      if (!stamp) continue;
      if (stamp->size > limits.fileBytes) {
        ++scan.tooLarge;
        continue;
      }
      // Computed from the two paths without touching the disk; the generic form has "/" on Windows
      // too.
      const std::u8string relative = entry.path().lexically_relative(root).generic_u8string();
      scan.files.push_back({entry.path(), std::string(relative.begin(), relative.end()), *stamp});
    }
  }
  return scan;
}

}  // namespace orvalen
