#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/command.hpp"
#include "core/service.hpp"
#include "process/application_control.hpp"
#include "updater/http_get.hpp"
#include "updater/update_identity.hpp"
#include "updater/update_manifest.hpp"
#include "updater/updater_config.hpp"
#include "updater/updater_limits.hpp"
#include "updater/updater_tasks.hpp"
#include "updater/verified_download.hpp"

namespace orvalen {

// What the start sequence knows about this copy and its surroundings.
struct UpdaterSettings {
  UpdateIdentity identity{};
  std::string caFile{};          // trusted CAs for the update server; empty: the system's
  std::string installCommand{};  // POSIX: installs a package, its path appended
  std::vector<std::string> forwardedArguments{};  // this run's arguments, program excluded
  UpdaterLimits limits{};
  // Windows: what starts the application again after the installer (see
  // InstallRequest); the running program when empty.
  std::string restartProgram{};
  std::string restartWaiter{};
};

// Behind the page's updater commands (updater/updater_commands.hpp). Network work runs
// on threads of its own; answers are sent from there. Each takes its command's
// checked arguments.
class UpdaterService final : public Service {
 public:
  UpdaterService(ApplicationControl& application, UpdaterSettings settings);

  std::string_view name() const override { return "updater"; }
  // Refuses a configuration it cannot work with, such as an endpoint that is not
  // https: the start sequence makes that fatal.
  Status setup(const Json& ownConfig) override;
  // Running transfers are abandoned: the application is going away.
  void beforeExit() override { tasks_.requestStop(); }

  // Without a public key nothing could ever be installed: the check then answers that
  // there is no update, without asking any server.
  void check(const Json& args, Responder respond);
  // `command` names the command in refusals; the channel `onEvent` is opened through
  // `caller` and closed however the download ends.
  void download(std::string_view command, const Json& args, const CallContext& caller,
                bool thenInstall, Responder respond);
  void install(const Json& args, Responder respond);

 private:
  // A release found by a check, kept for the page under a handle.
  struct UpdateRecord {
    std::string version;
    PlatformEntry package;
    std::vector<HttpHeader> headers;  // the check's, sent again with the download
    std::optional<std::string> proxy;
  };

  std::shared_ptr<const UpdateRecord> findUpdate(std::uint64_t rid);
  // Answers the install's outcome; nothing when the application is ending.
  void installAndAnswer(const VerifiedPackage& package, const UpdateRecord& update,
                        const Responder& respond);

  ApplicationControl& application_;
  const UpdaterSettings settings_;
  UpdaterConfig config_;

  std::mutex mutex_;
  std::uint64_t nextHandle_ = 1;
  std::map<std::uint64_t, std::shared_ptr<const UpdateRecord>> updates_;
  std::map<std::uint64_t, VerifiedPackage> packages_;

  UpdaterTasks tasks_;  // last: its threads use everything above and are joined first
};

}  // namespace orvalen
