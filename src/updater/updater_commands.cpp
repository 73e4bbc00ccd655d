/*
 * Builds the table that ties command names to the updater service: for each command its arguments,
 * who may call it, and a handler that forwards the call. The handlers hold the service by
 * reference, so it must outlive the returned commands.
 */
#include "updater/updater_commands.hpp"

namespace orvalen {

std::vector<Command> updaterCommands(UpdaterService& updater) {
  const auto headers = optional("headers", ArgumentKind::List);
  const auto timeout = optional("timeout", ArgumentKind::WholeNumber);
  // Shared by both download commands, which run the same service method. "rid" must stay a
  // required whole number: UpdaterService::download dereferences the parsed value without testing
  // it.
  const std::vector<Argument> download{required("rid", ArgumentKind::WholeNumber),
                                       required("onEvent", ArgumentKind::Channel), headers,
                                       timeout};
  return {
      {"updater:check",
       {headers, timeout, optional("proxy", ArgumentKind::Text),
        optional("target", ArgumentKind::Text), optional("allowDowngrades", ArgumentKind::Flag)},
       Grant::MainWindow,
       [&updater](const Json& args, const CallContext&, Responder respond) {
         updater.check(args, std::move(respond));
       }},
      {"updater:download_and_install", download, Grant::MainWindow,
       [&updater](const Json& args, const CallContext& caller, Responder respond) {
         // The flag makes the service install straight after the download and answer with the
         // outcome; with false it answers with a handle to the package.
         updater.download("download_and_install", args, caller, true, std::move(respond));
       }},
      {"updater:download", download, Grant::Nobody,
       [&updater](const Json& args, const CallContext& caller, Responder respond) {
         updater.download("download", args, caller, false, std::move(respond));
       }},
      {"updater:install",
       {required("updateRid", ArgumentKind::WholeNumber),
        required("bytesRid", ArgumentKind::WholeNumber)},
       Grant::Nobody,
       [&updater](const Json& args, const CallContext&, Responder respond) {
         // Both handles are dereferenced there unchecked too, hence the required whole numbers
         // above.
         updater.install(args, std::move(respond));
       }},
  };
}

}  // namespace orvalen
