#include "settings/settings_store.hpp"

#include "settings/settings_store_file.hpp"

namespace orvalen {

namespace {

// A save takes milliseconds, so a temporary file this old was left by a killed run.
constexpr std::chrono::seconds kLeftoverAge{60};

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file,
                             std::optional<std::chrono::milliseconds> autoSaveDelay)
    : file_(std::move(file)), autoSaveDelay_(autoSaveDelay), contents_(readStoreFile(file_)) {
  removeLeftoverTemporaryFiles(file_, kLeftoverAge);
}

Json SettingsStore::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = contents_.find(key);
  return found != contents_.end() ? *found : Json(nullptr);
}

void SettingsStore::set(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  contents_[key] = std::move(value);
}

Status SettingsStore::save() const {
  // One save at a time, so the file ends with the contents of the save that began last.
  std::lock_guard saving(saveMutex_);
  Json snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = contents_;
  }
  const Status written = writeStoreFile(file_, snapshot);
  if (!written) {
    return Status::failure(
        written.kind(), "Die Einstellungen konnten nicht gespeichert werden: " + written.error());
  }
  return success();
}

}  // namespace orvalen
