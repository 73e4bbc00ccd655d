#include "settings/store_service.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "core/command_args.hpp"
#include "settings/settings_store_path.hpp"

namespace orvalen {
namespace {

// The delay of `autoSave: true`.
constexpr std::chrono::milliseconds kDefaultAutoSaveDelay{100};

// `options.autoSave`: true for the default delay, a number of milliseconds, or false
// (also when absent) for no automatic writing.
Result<std::optional<std::chrono::milliseconds>> autoSaveOption(const Json& options) {
  using Delay = std::optional<std::chrono::milliseconds>;
  if (!options.is_object()) return Delay();
  const auto autoSave = options.find("autoSave");
  if (autoSave == options.end() || autoSave->is_null()) return Delay();
  if (autoSave->is_boolean()) {
    return autoSave->get<bool>() ? Delay(kDefaultAutoSaveDelay) : Delay();
  }
  if (const auto milliseconds = wholeNumber(*autoSave);
      milliseconds && *milliseconds <= UINT32_MAX) {
    return Delay(std::chrono::milliseconds(*milliseconds));
  }
  return Failure{ErrorKind::InvalidArgument,
                 argumentRefusal("options.autoSave", "load",
                                 "expected a boolean or a number of milliseconds")};
}

}  // namespace

StoreService::StoreService(std::filesystem::path settingsFolder, BackgroundWorker::Now now)
    : folder_(std::move(settingsFolder)), writer_(std::move(now)) {}

Result<Json> StoreService::load(const std::string& path, const Json& options) {
  const auto relative = ORVALEN_TRY(storePathInSettingsFolder(path));
  const auto autoSave = ORVALEN_TRY(autoSaveOption(options));

  std::lock_guard lock(mutex_);
  // Within one run a file is read once; later loads share what the first one read (and
  // keep its options).
  if (const auto known = handleByPath_.find(relative); known != handleByPath_.end()) {
    return Json(known->second);
  }
  const Handle handle = nextHandle_++;
  stores_.emplace(handle, std::make_shared<SettingsStore>(folder_ / relative, autoSave));
  handleByPath_.emplace(relative, handle);
  return Json(handle);
}

std::shared_ptr<SettingsStore> StoreService::openStore(Handle handle) const {
  std::lock_guard lock(mutex_);
  const auto found = stores_.find(handle);
  return found == stores_.end() ? nullptr : found->second;
}

Result<std::shared_ptr<SettingsStore>> StoreService::storeOf(Handle handle) const {
  auto store = openStore(handle);
  if (!store) {
    return Failure{ErrorKind::NotFound, "Es ist kein Einstellungsspeicher mit der Kennung " +
                                            std::to_string(handle) + " geöffnet."};
  }
  return store;
}

Result<Json> StoreService::get(Handle handle, const std::string& key) const {
  const auto store = ORVALEN_TRY(storeOf(handle));
  return store->get(key);
}

Result<Json> StoreService::set(Handle handle, const std::string& key, const Json& value) {
  const auto store = ORVALEN_TRY(storeOf(handle));
  ORVALEN_TRY(store->set(key, value));
  if (const auto delay = store->autoSaveDelay()) {
    // Each change starts the delay anew, so a burst of changes is written once.
    writer_.postDelayed(handle, *delay, [store] { (void)store->save(); });
  }
  return Json(nullptr);
}

void StoreService::save(Handle handle, Responder respond) {
  auto store = storeOf(handle);
  if (!store) return respond(store.failed());
  // This write covers every change so far, so the pending automatic one is not needed.
  writer_.cancel(handle);
  writer_.post([store = std::move(store).value(), respond = std::move(respond)] {
    const Status saved = store->save();
    respond(saved ? Result<Json>(Json(nullptr)) : Result<Json>(saved.failed()));
  });
}

void StoreService::beforeExit() {
  writer_.stop();
  std::map<Handle, std::shared_ptr<SettingsStore>> open;
  {
    std::lock_guard lock(mutex_);
    open = stores_;
  }
  // There is no one left to tell about a failure; the file stays as it was.
  for (const auto& [handle, store] : open) (void)store->save();
}

}  // namespace orvalen
