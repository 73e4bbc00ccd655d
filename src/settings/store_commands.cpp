/*
 * Builds the table that connects the page's store commands to StoreService: handlers unpack the
 * JSON arguments and forward them. Load, get and set answer with their return value; save passes
 * its responder on, because the answer follows the write. The handlers keep a reference to the
 * service, which must therefore outlive the table.
 */
#include "settings/store_commands.hpp"

#include <string>

#include "core/command_args.hpp"

namespace orvalen {
namespace {

// Dereferences without a check, so a command may use it only if it declares `rid` as a required
// whole number.
StoreService::Handle handle(const Json& args) {
  return *wholeNumber(args.at("rid"));
}

}  // namespace

std::vector<Command> storeCommands(StoreService& store) {
  const auto rid = required("rid", ArgumentKind::WholeNumber);
  const auto key = required("key", ArgumentKind::Text);
  return {
      {"store:load",
       {required("path", ArgumentKind::Text), optional("options", ArgumentKind::Object)},
       Grant::MainWindow,
       answerAtOnce([&store](const Json& args) {
         return store.load(args.at("path").get<std::string>(), argumentOrNull(args, "options"));
       })},
      {"store:get", {rid, key}, Grant::MainWindow, answerAtOnce([&store](const Json& args) {
         return store.get(handle(args), args.at("key").get<std::string>());
       })},
      {"store:set",
       {rid, key, optional("value", ArgumentKind::AnyValue)},
       Grant::MainWindow,
       answerAtOnce([&store](const Json& args) {
         return store.set(handle(args), args.at("key").get<std::string>(),
                          argumentOrNull(args, "value"));
       })},
      {"store:save",
       {rid},
       Grant::MainWindow,
       [&store](const Json& args, const CallContext&, Responder respond) {
         store.save(handle(args), std::move(respond));
       }},
  };
}

}  // namespace orvalen
