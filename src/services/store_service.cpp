#include "services/store_service.hpp"

#include <cstdint>
#include <string>

#include "services/settings_store_path.hpp"

namespace orvalen {
namespace {

// The delay of `autoSave: true`.
constexpr std::chrono::milliseconds kDefaultAutoSaveDelay{100};

Result<Json> invalidArgument(std::string_view argument, std::string_view command,
                             std::string_view expected) {
  return Result<Json>::failure("invalid args `" + std::string(argument) + "` for command `" +
                               std::string(command) + "`: expected " + std::string(expected));
}

// A whole number of at least 0 (a parsed "5" is unsigned, a Json(5) signed).
std::optional<std::uint64_t> count(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

// `options.autoSave`: true for the default delay, a number of milliseconds, or false
// (also when absent) for no automatic writing.
Result<std::optional<std::chrono::milliseconds>> autoSaveOption(const Json& args) {
  using Answer = Result<std::optional<std::chrono::milliseconds>>;
  const auto options = args.find("options");
  if (options == args.end() || options->is_null()) {
    return std::optional<std::chrono::milliseconds>();
  }
  if (!options->is_object()) {
    return Answer::failure("invalid args `options` for command `load`: expected an object");
  }
  const auto autoSave = options->find("autoSave");
  if (autoSave == options->end() || autoSave->is_null()) {
    return std::optional<std::chrono::milliseconds>();
  }
  if (autoSave->is_boolean()) {
    return autoSave->get<bool>() ? std::optional(kDefaultAutoSaveDelay) : std::nullopt;
  }
  if (const auto milliseconds = count(*autoSave); milliseconds && *milliseconds <= UINT32_MAX) {
    return std::optional(std::chrono::milliseconds(*milliseconds));
  }
  return Answer::failure(
      "invalid args `options.autoSave` for command `load`: expected a boolean or a number of "
      "milliseconds");
}

}  // namespace

StoreService::StoreService(std::filesystem::path settingsFolder)
    : folder_(std::move(settingsFolder)) {}

void StoreService::call(std::string_view command, const Json& args, const CallContext&,
                        Responder respond) {
  if (command == "load") return respond(load(args));
  if (command == "get") return respond(get(args));
  if (command == "set") return respond(set(args));
  if (command == "save") return save(args, std::move(respond));
  respond(Result<Json>::failure("Command store:" + std::string(command) + " not found"));
}

Result<Json> StoreService::load(const Json& args) {
  const auto path = args.find("path");
  if (path == args.end() || !path->is_string()) return invalidArgument("path", "load", "a string");
  const auto relative = storePathInSettingsFolder(path->get<std::string>());
  if (!relative) return Result<Json>::failure(relative.error());
  const auto autoSave = autoSaveOption(args);
  if (!autoSave) return Result<Json>::failure(autoSave.error());

  std::lock_guard lock(mutex_);
  // Within one run a file is read once; later loads share what the first one read (and
  // keep its options).
  if (const auto known = handleByPath_.find(relative.value()); known != handleByPath_.end()) {
    return Json(known->second);
  }
  const Handle handle = nextHandle_++;
  stores_.emplace(handle,
                  std::make_shared<SettingsStore>(folder_ / relative.value(), autoSave.value()));
  handleByPath_.emplace(relative.value(), handle);
  return Json(handle);
}

Result<std::pair<StoreService::Handle, std::shared_ptr<SettingsStore>>> StoreService::storeOf(
    std::string_view command, const Json& args) const {
  using Answer = Result<std::pair<Handle, std::shared_ptr<SettingsStore>>>;
  const auto rid = args.find("rid");
  const auto number = rid != args.end() ? count(*rid) : std::nullopt;
  if (!number) return Answer::failure(invalidArgument("rid", command, "a store handle").error());
  const Handle handle = *number;
  std::lock_guard lock(mutex_);
  const auto found = stores_.find(handle);
  if (found == stores_.end()) {
    return Answer::failure("Es ist kein Einstellungsspeicher mit der Kennung " +
                           std::to_string(handle) + " geöffnet.");
  }
  return std::pair(handle, found->second);
}

Result<Json> StoreService::get(const Json& args) const {
  const auto store = storeOf("get", args);
  if (!store) return Result<Json>::failure(store.error());
  const auto key = args.find("key");
  if (key == args.end() || !key->is_string()) return invalidArgument("key", "get", "a string");
  return store.value().second->get(key->get<std::string>());
}

Result<Json> StoreService::set(const Json& args) {
  const auto store = storeOf("set", args);
  if (!store) return Result<Json>::failure(store.error());
  const auto key = args.find("key");
  if (key == args.end() || !key->is_string()) return invalidArgument("key", "set", "a string");
  const auto value = args.find("value");
  const auto& [handle, settings] = store.value();
  settings->set(key->get<std::string>(), value != args.end() ? *value : Json(nullptr));
  if (const auto delay = settings->autoSaveDelay()) {
    // Each change starts the delay anew, so a burst of changes is written once.
    // Copied by name: clang before 16 cannot capture a structured binding.
    writer_.postDelayed(handle, *delay, [settings = settings] { (void)settings->save(); });
  }
  return Json(nullptr);
}

void StoreService::save(const Json& args, Responder respond) {
  const auto store = storeOf("save", args);
  if (!store) return respond(Result<Json>::failure(store.error()));
  const auto& [handle, settings] = store.value();
  // This write covers every change so far, so the pending automatic one is not needed.
  writer_.cancel(handle);
  writer_.post([settings = settings, respond = std::move(respond)] {
    const Status saved = settings->save();
    respond(saved ? Result<Json>(Json(nullptr)) : Result<Json>::failure(saved.error()));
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
