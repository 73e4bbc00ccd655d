#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "services/background_worker.hpp"
#include "services/service.hpp"
#include "services/settings_store.hpp"

namespace orvalen {

// The page's settings stores: "store:load", "store:get", "store:set", "store:save".
// A store is a file in the settings folder, read once per run and kept in memory; the
// page holds it by a numeric handle. Files are written on the service's own thread.
class StoreService final : public Service {
 public:
  explicit StoreService(std::filesystem::path settingsFolder);
  std::string_view name() const override { return "store"; }
  void call(std::string_view command, const Json& args, const CallContext& caller,
            Responder respond) override;
  // Writes every open store once more, pending automatic writes included.
  void beforeExit() override;

 private:
  using Handle = std::uint64_t;

  Result<Json> load(const Json& args);
  Result<Json> get(const Json& args) const;
  Result<Json> set(const Json& args);
  void save(const Json& args, Responder respond);
  Result<std::pair<Handle, std::shared_ptr<SettingsStore>>> storeOf(std::string_view command,
                                                                    const Json& args) const;

  const std::filesystem::path folder_;
  mutable std::mutex mutex_;  // guards the two maps and nextHandle_
  std::map<std::filesystem::path, Handle> handleByPath_;
  std::map<Handle, std::shared_ptr<SettingsStore>> stores_;
  Handle nextHandle_ = 1;
  // Last: its thread ends before the stores it writes go away.
  BackgroundWorker writer_;
};

}  // namespace orvalen
