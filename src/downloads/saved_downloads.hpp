#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// Files the page hands the host to save in the user's download folder (an export): the
// page names only a file name, sends the bytes in pieces and learns the path the host
// chose; afterwards it may ask to open that folder, never another.
class SavedDownloads {
 public:
  using FindFolder = std::function<Result<std::filesystem::path>()>;
  using OpenAddress = std::function<Status(const std::string& address)>;

  // Limits on what the page may leave with the host before it finishes.
  static constexpr std::size_t kMaxOpen = 4;
  static constexpr std::size_t kMaxBytes = std::size_t{512} * 1024 * 1024;

  // `folder` tells the download folder when a file is finished; `open` hands an
  // address to the desktop's opener.
  SavedDownloads(FindFolder folder, OpenAddress open);

  // A new download under `name` (its last part only, see safeDownloadName):
  // {"download": number}.
  Result<Json> begin(const std::string& name);
  // Appends the bytes of `base64` (standard base64 with padding).
  Result<Json> append(std::uint64_t download, const std::string& base64);
  // Saves the bytes in the download folder under the name or, when a file of that name
  // exists, a free variant of it: {"path": text, "name": text}.
  Result<Json> finish(std::uint64_t download);
  // Forgets the download and its bytes.
  Result<Json> cancel(std::uint64_t download);
  // Opens the folder the last finished download went to.
  Result<Json> openFolder();

 private:
  struct Pending {
    std::string name;
    std::string bytes;
  };
  Result<std::map<std::uint64_t, Pending>::iterator> pending(std::uint64_t download);

  const FindFolder findFolder_;
  const OpenAddress open_;
  std::mutex mutex_;  // guards the members below
  std::map<std::uint64_t, Pending> pending_;
  std::uint64_t next_ = 1;
  std::optional<std::filesystem::path> lastFolder_;
};

// The file:// address of an absolute path, its bytes percent-encoded where an address
// needs it ("/a b" -> "file:///a%20b", "C:\\x" -> "file:///C:/x").
std::string fileAddress(const std::filesystem::path& path);

}  // namespace orvalen
