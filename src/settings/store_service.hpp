#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "core/background_worker.hpp"
#include "core/command.hpp"
#include "core/service.hpp"
#include "settings/settings_store.hpp"

namespace orvalen {

// The page's settings stores (settings/store_commands.hpp). A store is a file in the settings
// folder, read once per run and kept in memory; the page holds it by a numeric handle. Files are
// written on the service's own thread.
class StoreService final : public Service {
 public:
  // `now`: the time automatic writes go by.
  explicit StoreService(std::filesystem::path settingsFolder,
                        BackgroundWorker::Now now = BackgroundWorker::Clock::now);
  std::string_view name() const override { return "store"; }
  // Writes every open store once more, pending automatic writes included.
  void beforeExit() override;

  using Handle = std::uint64_t;

  // The handle of the store kept in `path` (relative to the settings folder); `options`
  // may ask for automatic writing ({"autoSave": true or milliseconds}).
  Result<Json> load(const std::string& path, const Json& options);
  Result<Json> get(Handle handle, const std::string& key) const;
  Result<Json> set(Handle handle, const std::string& key, const Json& value);
  // Answers once the file is written.
  void save(Handle handle, Responder respond);

 private:
  std::shared_ptr<SettingsStore> openStore(Handle handle) const;
  Result<std::shared_ptr<SettingsStore>> storeOf(Handle handle) const;

  const std::filesystem::path folder_;
  mutable std::mutex mutex_;  // guards the two maps and nextHandle_
  std::map<std::filesystem::path, Handle> handleByPath_;
  std::map<Handle, std::shared_ptr<SettingsStore>> stores_;
  Handle nextHandle_ = 1;
  // Last: its thread ends before the stores it writes go away.
  BackgroundWorker writer_;
};

}  // namespace orvalen
