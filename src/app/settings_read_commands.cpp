/*
 * Combines two store calls that answer at once with a credential read that answers through a
 * callback, and responds exactly once on each path shown.
 */
#include "app/settings_read_commands.hpp"

#include <string>
#include <utility>

#include "core/command_args.hpp"

namespace orvalen {

// The command holds references to both services, so they must outlive it.
std::vector<Command> settingsReadCommands(StoreService& store, CredentialService& credential) {
  return {
      {"store:read_with_token",
       {required("path", ArgumentKind::Text), required("key", ArgumentKind::Text),
        optional("options", ArgumentKind::Object)},
       Grant::MainWindow,
       [&store, &credential](const Json& args, const CallContext&, Responder respond) {
         const Result<Json> rid =
             store.load(args.at("path").get<std::string>(), argumentOrNull(args, "options"));
         // A failure here ends the call before the credential store is asked.
         if (!rid) return respond(rid);
         Result<Json> value =
             store.get(rid.value().get<StoreService::Handle>(), args.at("key").get<std::string>());
         if (!value) return respond(std::move(value));
         // The callback owns the responder, the handle and the value, so it does not depend on
         // this handler's locals.
         credential.read([respond = std::move(respond), rid = rid.value(),
                          value = std::move(value).value()](Result<Json> token) {
           if (!token) return respond(std::move(token));
           respond(Json{{"rid", rid}, {"value", value}, {"token", std::move(token).value()}});
         });
       }},
  };
}

}  // namespace orvalen
