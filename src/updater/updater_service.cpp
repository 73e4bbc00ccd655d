/*
 * Answers the page's update commands by looking for a release, downloading its package and
 * installing it. A check stores what it found under a numeric handle; a download looks that handle
 * up, fetches the package and either installs it at once or stores it under a handle of its own,
 * which a later install takes. Arguments are examined on the calling thread and the slow part runs
 * as a task. Tasks and callers share the two handle maps and the counter, which are touched under
 * mutex_; config_ is read without it, so setup has to be finished before the first command.
 */
#include "updater/updater_service.hpp"

#include <iostream>

#include "core/command_args.hpp"
#include "updater/package_installer.hpp"
#include "updater/semver.hpp"
#include "updater/update_check.hpp"
#include "updater/updater_args.hpp"
#include "updater/verified_download.hpp"

namespace orvalen {
namespace {

// Closes the page's channel however the job ends, so the page can let go of it.
class ClosingChannel {
 public:
  explicit ClosingChannel(std::shared_ptr<EventChannel> channel) : channel_(std::move(channel)) {}
  ~ClosingChannel() { close(); }
  // A copy's destructor would close the channel while the original is still sending.
  ClosingChannel(const ClosingChannel&) = delete;
  ClosingChannel& operator=(const ClosingChannel&) = delete;
  void send(const Json& message) { channel_->send(message); }
  void close() { channel_->close(); }

 private:
  std::shared_ptr<EventChannel> channel_;
};

// The page may ask the check for older releases too, but only a newer one than the
// running program is ever installed.
Status newerThanRunning(const std::string& offered, const std::string& running) {
  // Either text failing to parse ends in the refusal below, as does an equal version. With 0.1.1
  // running, 0.2.0 passes and 0.1.0 does not.
  const auto candidate = parseSemVer(offered);
  const auto current = parseSemVer(running);
  if (candidate && current && compareVersions(candidate.value(), current.value()) > 0) {
    return success();
  }
  return Status::failure(ErrorKind::Refused, "Das Update " + offered +
                                                 " ist nicht neuer als die laufende Version " +
                                                 running + " und wird nicht installiert.");
}

// The host's log says why, in full; the page shows only that the update failed.
Result<Json> failedAndLogged(std::string_view what, Failure failure) {
  // Callers log before they answer, so the line is already written when the page learns of the
  // failure.
  std::cerr << "Orvalen Studio: " << what << ": " << failure.message << std::endl;
  return failure;
}

Result<Json> unknownHandle(std::string_view what, std::uint64_t handle) {
  // For "Update" and 999 the text reads "Unbekanntes Update (Kennung 999).".
  return Result<Json>::failure(
      ErrorKind::NotFound,
      "Unbekanntes " + std::string(what) + " (Kennung " + std::to_string(handle) + ").");
}

std::optional<std::string> optionalText(const Json& args, std::string_view name) {
  const Json& value = argumentOrNull(args, name);
  // An absent, null or non-text value counts as not given; nothing is refused here.
  return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

}  // namespace

UpdaterService::UpdaterService(ApplicationControl& application, UpdaterSettings settings)
    : application_(application), settings_(std::move(settings)) {}

Status UpdaterService::setup(const Json& ownConfig) {
  // On failure the macro returns early and config_ keeps its previous value.
  config_ = ORVALEN_TRY(parseUpdaterConfig(ownConfig));
  return success();
}

std::shared_ptr<const UpdaterService::UpdateRecord> UpdaterService::findUpdate(std::uint64_t rid) {
  std::lock_guard lock(mutex_);
  // The returned pointer shares ownership, so the record can be used after the lock is released.
  // An unknown handle gives null.
  const auto it = updates_.find(rid);
  return it == updates_.end() ? nullptr : it->second;
}

void UpdaterService::check(const Json& args, Responder respond) {
  constexpr std::string_view kCommand = "check";
  CheckOptions options;
  auto headers = headersArgument(args, kCommand);
  if (!headers) return respond(std::move(headers).failed());
  options.headers = std::move(headers).value();
  auto timeout = timeoutArgument(args, kCommand);
  if (!timeout) return respond(std::move(timeout).failed());
  options.timeout = timeout.value();
  options.proxy = optionalText(args, "proxy");
  options.target = optionalText(args, "target");
  // Only a literal true switches this on; an absent or null argument leaves downgrades off.
  options.allowDowngrades = argumentOrNull(args, "allowDowngrades") == Json(true);
  // This comes after the argument checks, so bad headers or a bad timeout are refused even without
  // a key.
  if (config_.publicKey.empty()) return respond(Json(nullptr));

  // The task gets a copy of respond, because the original is still needed below if the task cannot
  // be started.
  const Status started = tasks_.start([this, options = std::move(options),
                                       respond](const std::atomic<bool>& stop) {
    auto found = checkForUpdate(config_.endpoints, settings_.identity, options, settings_.caFile,
                                &stop, settings_.limits);
    if (!found) {
      return respond(failedAndLogged("Update-Prüfung fehlgeschlagen", std::move(found).failed()));
    }
    // A successful search without a result is no failure: the page gets null.
    if (!found.value()) return respond(Json(nullptr));
    const FoundUpdate& update = *found.value();
    // The version is stored as parsed and written out again, so a manifest's "v0.2.0" becomes
    // "0.2.0". Headers and proxy are kept for the download.
    auto record = std::make_shared<UpdateRecord>(UpdateRecord{
        toString(update.manifest.version), update.package, options.headers, options.proxy});
    std::uint64_t rid = 0;
    {
      // The record is stored before the answer goes out, so the page can use the handle at once.
      // It is not erased afterwards and serves repeated downloads.
      std::lock_guard lock(mutex_);
      rid = nextHandle_++;
      updates_.emplace(rid, record);
    }
    respond(Json{
        {"rid", rid},
        {"currentVersion", settings_.identity.currentVersion},
        {"version", record->version},
        {"date", update.manifest.date ? Json(*update.manifest.date) : Json(nullptr)},
        {"body", update.manifest.notes ? Json(*update.manifest.notes) : Json(nullptr)},
        {"rawJson", update.manifest.raw},
    });
  });
  if (!started) respond(started.failed());
}

void UpdaterService::download(std::string_view command, const Json& args, const CallContext& caller,
                              bool thenInstall, Responder respond) {
  // The channel first: whatever is refused below, the page is told it is closed.
  const auto onEvent = args.is_object() ? args.find("onEvent") : args.end();
  std::shared_ptr<EventChannel> channel =
      onEvent != args.end() && caller.openChannel ? caller.openChannel(*onEvent) : nullptr;
  // Without a channel there is nothing to close, so this refusal is answered directly.
  if (!channel) {
    return respond(Result<Json>::failure(
        ErrorKind::InvalidArgument,
        "invalid args `onEvent` for command `" + std::string(command) + "`: expected a channel"));
  }
  // Used for each refusal from here on: the channel is closed first, then the call is answered.
  const auto refuse = [&channel, &respond](Result<Json> refusal) {
    channel->close();
    respond(std::move(refusal));
  };
  // Relies on the arguments having been checked before the call: a missing rid would throw, and an
  // empty result must not be dereferenced.
  const std::uint64_t rid = *wholeNumber(args.at("rid"));
  auto headers = headersArgument(args, command);
  if (!headers) return refuse(std::move(headers).failed());
  const auto timeout = timeoutArgument(args, command);
  if (!timeout) return refuse(timeout.failed());
  auto update = findUpdate(rid);
  if (!update) return refuse(unknownHandle("Update", rid));
  // Tested before any task starts, so an older release costs no transfer and sends no event.
  if (const Status newer = newerThanRunning(update->version, settings_.identity.currentVersion);
      !newer) {
    return refuse(newer.failed());
  }

  const UpdaterLimits& limits = settings_.limits;
  // The page's timeout can only shorten packageWhole: with 60 s built in, 5 s gives 5 s, while 0
  // or 60.001 s leaves 60 s.
  HttpOptions options{
      .headers = update->headers,
      .accept = "application/octet-stream",
      .userAgent = updaterUserAgent(settings_.identity),
      .timeout = requestDeadline(timeout.value(), limits.packageWhole),
      .connectTimeout = limits.connect,
      .firstByteTimeout = limits.firstByte,
      .stallTimeout = limits.stall,
      .proxy = update->proxy,
      .caFile = settings_.caFile,
  };
  // The download's own headers follow those of the check; equal names are not merged.
  options.headers.insert(options.headers.end(), headers.value().begin(), headers.value().end());

  const Status started =
      tasks_.start([this, update, channel, thenInstall, respond,
                    options = std::move(options)](const std::atomic<bool>& stop) mutable {
        ClosingChannel events(channel);
        // The stop flag is known only inside the task, so it is set here, which is why the lambda
        // is mutable.
        options.stop = &stop;
        const PackageDownload wanted{
            .url = update->package.url,
            .signature = update->package.signature,
            .publicKey = config_.publicKey,
            .appName = settings_.identity.appName,
            .version = update->version,
            .runningVersion = settings_.identity.currentVersion,
            .copyKind = settings_.identity.packageKind,
            .copyApp = settings_.identity.identifier,
            .copyArch = settings_.identity.arch,
            .maxBytes = settings_.limits.packageBytes,
        };
        auto package =
            downloadVerified(wanted, options, [&events](const Json& event) { events.send(event); });
        // Closed explicitly so that the page sees the end of the events before the answer. The
        // destructor closes again later, so a repeated close must do no harm.
        events.close();
        if (!package) {
          return respond(failedAndLogged("Update fehlgeschlagen", std::move(package).failed()));
        }
        // Installing directly creates no handle, so this package cannot be installed again through
        // install.
        if (thenInstall) return installAndAnswer(package.value(), *update, respond);
        std::uint64_t handle = 0;
        {
          // Packages draw from the same counter as updates: after a check answered 1, the first
          // download answers 2, and neither number can name both kinds.
          std::lock_guard lock(mutex_);
          handle = nextHandle_++;
          packages_.emplace(handle, std::move(package).value());
        }
        respond(Json(handle));
      });
  if (!started) refuse(started.failed());
}

void UpdaterService::install(const Json& args, Responder respond) {
  const std::uint64_t updateRid = *wholeNumber(args.at("updateRid"));
  const std::uint64_t bytesRid = *wholeNumber(args.at("bytesRid"));
  auto update = findUpdate(updateRid);
  // Looked up before the package is taken, so a wrong update handle leaves the package in place.
  if (!update) return respond(unknownHandle("Update", updateRid));
  std::optional<VerifiedPackage> package;
  {
    // Taken: a package is installed at most once.
    std::lock_guard lock(mutex_);
    // Finding and erasing under one lock lets just one of two simultaneous calls get the package.
    // It stays gone even if the installation then fails.
    const auto it = packages_.find(bytesRid);
    if (it != packages_.end()) {
      package = std::move(it->second);
      packages_.erase(it);
    }
  }
  if (!package) return respond(unknownHandle("heruntergeladenes Paket", bytesRid));
  const Status started =
      tasks_.start([this, update, package = *package, respond](const std::atomic<bool>&) {
        installAndAnswer(package, *update, respond);
      });
  if (!started) respond(started.failed());
}

void UpdaterService::installAndAnswer(const VerifiedPackage& package, const UpdateRecord& update,
                                      const Responder& respond) {
  // The install command has not compared versions before this point, so the rule is applied here
  // for both ways of installing.
  if (const Status newer = newerThanRunning(update.version, settings_.identity.currentVersion);
      !newer) {
    return respond(failedAndLogged("Update fehlgeschlagen", newer.failed()));
  }
  const InstallRequest request{
      .appName = settings_.identity.appName,
      .version = update.version,
      .forwardedArguments = settings_.forwardedArguments,
      .installMode = config_.installMode,
      .installerArguments = config_.installerArguments,
      .installCommand = settings_.installCommand,
      .packageKind = settings_.identity.packageKind,
      .restartProgram = settings_.restartProgram,
      .restartWaiter = settings_.restartWaiter,
  };
  const auto outcome = installPackage(package, request, application_);
  if (!outcome) return respond(failedAndLogged("Update fehlgeschlagen", outcome.failed()));

  // On Windows the application is ending: the page must not go on to restart it.
  if (outcome.value() == InstallOutcome::ApplicationEnding) return;
  respond(Json(nullptr));
}

}  // namespace orvalen
