/*
 * Translates the page's three draft commands into calls on DraftsService. Each handler joins
 * backend and account into the sign-in's key and passes its responder on, so the service gives the
 * answer, for a save once the file is written. Only a malformed list of changes is answered here,
 * before the service is called.
 */
#include "drafts/drafts_commands.hpp"

#include <string>
#include <utility>

#include "core/command_args.hpp"
#include "drafts/drafts_file.hpp"

namespace orvalen {
namespace {

// Relies on every command below declaring both members as required texts.
std::string signIn(const Json& args) {
  return draftsKey(args.at("backend").get<std::string>(), args.at("account").get<std::string>());
}

// Each change names its item by a text and holds its draft, or null to remove it.
Result<std::vector<DraftChange>> changesOf(const Json& list) {
  std::vector<DraftChange> changes;
  changes.reserve(list.size());
  for (std::size_t index = 0; index < list.size(); ++index) {
    const Json& change = list[index];
    const Json* id = presentMember(change, "id");
    // An empty id could not serve as a page's `after`, because "" there means the start of the
    // list.
    if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty()) {
      // One bad entry refuses the whole list, so no part of it is saved. The index counts from 0:
      // the third entry is named "changes[2].id".
      return Failure{ErrorKind::InvalidArgument,
                     argumentRefusal("changes[" + std::to_string(index) + "].id", "save_drafts",
                                     "expected a non-empty text")};
    }
    const Json* draft = presentMember(change, "draft");
    // An entry without a draft is treated like one with null: DraftsBook::apply removes that item.
    changes.push_back({id->get<std::string>(), draft == nullptr ? Json(nullptr) : *draft});
  }
  return changes;
}

}  // namespace

// The handlers keep a reference to `drafts`, so the service must outlive the returned commands.
std::vector<Command> draftsCommands(DraftsService& drafts) {
  const auto backend = required("backend", ArgumentKind::Text);
  const auto account = required("account", ArgumentKind::Text);
  return {
      {"load_drafts",
       {backend, account, optional("after", ArgumentKind::Text)},
       Grant::ApplicationPage,
       [&drafts](const Json& args, const CallContext&, Responder respond) {
         const Json& after = argumentOrNull(args, "after");
         // A missing or null `after` becomes "", which asks for the first page.
         drafts.load(signIn(args), after.is_string() ? after.get<std::string>() : std::string(),
                     std::move(respond));
       }},
      {"save_drafts",
       {backend, account, required("changes", ArgumentKind::List)},
       Grant::ApplicationPage,
       [&drafts](const Json& args, const CallContext&, Responder respond) {
         auto changes = changesOf(args.at("changes"));
         if (!changes) return respond(std::move(changes).failed());
         drafts.save(signIn(args), std::move(changes).value(), std::move(respond));
       }},
      {"remove_drafts",
       {backend, account},
       Grant::ApplicationPage,
       [&drafts](const Json& args, const CallContext&, Responder respond) {
         drafts.removeAll(signIn(args), std::move(respond));
       }},
  };
}

}  // namespace orvalen
