#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace orvalen {

// One store: the key-value pairs of one settings file, held in memory from the first
// load on. Safe to use from several threads (the window's and the writer's).
class SettingsStore {
 public:
  // Reads `file` (see readStoreFile). `autoSaveDelay`: how long after a change the file
  // is written on its own; nothing for no automatic writing.
  SettingsStore(std::filesystem::path file, std::optional<std::chrono::milliseconds> autoSaveDelay);

  const std::filesystem::path& file() const { return file_; }
  std::optional<std::chrono::milliseconds> autoSaveDelay() const { return autoSaveDelay_; }

  // A file that could not be read is read again by the next of these; until it is read,
  // each fails with the reason, and nothing is kept or written over it.
  // The value of `key`, null when absent.
  Result<Json> get(const std::string& key);
  Status set(const std::string& key, Json value);
  // Writes every key to the file as it is now.
  Status save();

 private:
  const std::filesystem::path file_;
  const std::optional<std::chrono::milliseconds> autoSaveDelay_;
  // Takes what readStoreFile gave: the contents, or why the file stays unread. Both
  // are called with mutex_ held.
  Status take(Result<Json> read);
  Status readIfUnread();

  std::mutex saveMutex_;
  std::mutex mutex_;  // guards contents_ and unread_
  Json contents_ = Json::object();
  std::optional<Failure> unread_;  // why the file is not read yet
};

}  // namespace orvalen
