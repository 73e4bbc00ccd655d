#include "settings/settings_store.hpp"

#include "settings/settings_store_file.hpp"

namespace orvalen {

namespace {

// A save takes milliseconds, so a temporary file this old was left by a killed run.
constexpr std::chrono::seconds kLeftoverAge{60};

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file,
                             std::optional<std::chrono::milliseconds> autoSaveDelay)
    : file_(std::move(file)), autoSaveDelay_(autoSaveDelay) {
  std::lock_guard lock(mutex_);
  (void)take(readStoreFile(file_));
  removeLeftoverTemporaryFiles(file_, kLeftoverAge);
}

Status SettingsStore::take(Result<Json> read) {
  if (!read) {
    unread_ = read.failed();
    return std::move(read).failed();
  }
  contents_ = std::move(read).value();
  unread_.reset();
  return success();
}

Status SettingsStore::readIfUnread() {
  return unread_ ? take(readStoreFile(file_)) : success();
}

Result<Json> SettingsStore::get(const std::string& key) {
  std::lock_guard lock(mutex_);
  ORVALEN_TRY(readIfUnread());
  const auto found = contents_.find(key);
  return found != contents_.end() ? *found : Json(nullptr);
}

Status SettingsStore::set(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  ORVALEN_TRY(readIfUnread());
  contents_[key] = std::move(value);
  return success();
}

Status SettingsStore::save() {
  // One save at a time, so the file ends with the contents of the save that began last.
  std::lock_guard saving(saveMutex_);
  Json snapshot;
  {
    std::lock_guard lock(mutex_);
    if (unread_) {
      return Status::failure(unread_->kind,
                             "Die Einstellungen werden nicht gespeichert: " + unread_->message);
    }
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
