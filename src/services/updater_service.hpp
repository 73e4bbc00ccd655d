#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/application_control.hpp"
#include "services/http_get.hpp"
#include "services/service.hpp"
#include "services/update_identity.hpp"
#include "services/update_manifest.hpp"
#include "services/updater_config.hpp"
#include "services/updater_tasks.hpp"

namespace orvalen {

// What the start sequence knows about this copy and its surroundings.
struct UpdaterSettings {
  UpdateIdentity identity{};
  std::string caFile{};          // trusted CAs for the update server; empty: the system's
  std::string installCommand{};  // POSIX: installs a package, its path appended
  std::vector<std::string> forwardedArguments{};  // this run's arguments, program excluded
};

// The page's "updater:check", "updater:download_and_install", and the two halves of
// the latter, "updater:download" and "updater:install". Network work runs on threads
// of its own; answers are sent from there.
class UpdaterService final : public Service {
 public:
  UpdaterService(ApplicationControl& application, UpdaterSettings settings);

  std::string_view name() const override { return "updater"; }
  // Throws std::invalid_argument for a configuration it cannot work with, such as an
  // endpoint that is not https: the start sequence makes that fatal.
  void setup(const Json& ownConfig) override;
  void call(std::string_view command, const Json& args, const CallContext& caller,
            Responder respond) override;
  // Running transfers are abandoned: the application is going away.
  void beforeExit() override { tasks_.requestStop(); }

 private:
  // A release found by a check, kept for the page under a handle.
  struct UpdateRecord {
    std::string version;
    PlatformEntry package;
    std::vector<HttpHeader> headers;  // the check's, sent again with the download
    std::optional<std::string> proxy;
  };

  void check(const Json& args, Responder respond);
  void download(std::string_view command, const Json& args, const CallContext& caller,
                bool thenInstall, Responder respond);
  void install(const Json& args, Responder respond);

  std::shared_ptr<const UpdateRecord> findUpdate(std::uint64_t rid);
  // Answers the install's outcome; nothing when the application is ending.
  void installAndAnswer(const std::string& package, const UpdateRecord& update,
                        const Responder& respond);

  ApplicationControl& application_;
  const UpdaterSettings settings_;
  UpdaterConfig config_;

  std::mutex mutex_;
  std::uint64_t nextHandle_ = 1;
  std::map<std::uint64_t, std::shared_ptr<const UpdateRecord>> updates_;
  std::map<std::uint64_t, std::shared_ptr<const std::string>> packages_;

  UpdaterTasks tasks_;  // last: its threads use everything above and are joined first
};

}  // namespace orvalen
