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

  // The value of `key`, null when absent.
  Json get(const std::string& key) const;
  void set(const std::string& key, Json value);
  // Writes every key to the file as it is now.
  Status save() const;

 private:
  const std::filesystem::path file_;
  const std::optional<std::chrono::milliseconds> autoSaveDelay_;
  mutable std::mutex saveMutex_;
  mutable std::mutex mutex_;  // guards contents_
  Json contents_;
};

}  // namespace orvalen
