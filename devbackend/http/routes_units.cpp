// The stored knowledge: POST /commit, GET /curate, PATCH and DELETE /curate/{id},
// GET /export.
#include <limits>

#include "http/failure_answer.hpp"
#include "http/request_input.hpp"
#include "http/routes.hpp"
#include "http/unit_path.hpp"
#include "knowledge/markdown_export.hpp"
#include "knowledge/unit_json.hpp"
#include "text/blocks.hpp"

namespace sorterra {
namespace {

using orvalen::ErrorKind;
using orvalen::Result;
using orvalen::Status;

// GET /curate hands these to queryNumber as the default and the upper bound, next to a lower bound
// of 0.
constexpr std::int64_t kDefaultListLimit = 200;
constexpr std::int64_t kMaxListLimit = 100000;
constexpr const char* kUnitPrefix = "/curate/";

// The Failure converts into the Result or Status of whichever function returns it, so parsing
// helpers and handlers can both use it.
orvalen::Failure refused(std::string reason) {
  return {ErrorKind::InvalidArgument, std::move(reason)};
}

// PATCH and DELETE share this, so an unknown id gets the same answer from both.
orvalen::Failure noSuchUnit() {
  return {ErrorKind::NotFound, "Diese Einheit gibt es nicht."};
}

// Checks the whole list before anything reaches the store, so one bad unit refuses the entire
// commit and nothing of it is stored. An empty list passes and gives an empty vector.
Result<std::vector<nlohmann::json>> unitsFromCommitBody(const nlohmann::json& body) {
  const auto units = body.find("units");
  if (units == body.end() || !units->is_array()) {
    return refused("»units« fehlt oder ist keine Liste.");
  }
  std::vector<nlohmann::json> result;
  result.reserve(units->size());
  for (std::size_t i = 0; i < units->size(); ++i) {
    // unitProblem gives only the end of a sentence and the position is put in front, counted from
    // 1: a number as the second entry (i = 1) reads "Einheit 2: ist kein JSON-Objekt."
    if (const auto problem = unitProblem((*units)[i])) {
      return refused("Einheit " + std::to_string(i + 1) + ": " + *problem);
    }
    result.push_back((*units)[i]);
  }
  return result;
}

// PATCH and DELETE take the id from here and not from the route's capture group, which only
// selects the handler. For "/curate/a%2Fb" the id is "a/b".
Result<std::string> idFromRequest(const httplib::Request& request) {
  auto id = unitIdFromTarget(request.target, kUnitPrefix);
  if (!id) {
    return refused("Der Pfad muss genau eine prozentkodierte Einheiten-ID enthalten.");
  }
  // `*id` names an lvalue, so without the move the string would be copied into the Result.
  return std::move(*id);
}

// The members of an edit, trimmed as the page trims them; an empty question means none.
Result<nlohmann::json> editedMembers(const nlohmann::json& body) {
  // Only members found valid are put in here, so an object that is still empty at the end means
  // that the body held neither of the two. Null is refused for "text" but allowed for "question".
  nlohmann::json changes = nlohmann::json::object();
  if (const auto text = body.find("text"); text != body.end()) {
    if (!text->is_string()) return refused("»text« muss Text sein.");
    std::string trimmed = trimBlanks(text->get<std::string>());
    if (trimmed.empty()) return refused("»text« darf nicht leer sein.");
    changes["text"] = std::move(trimmed);
  }
  if (const auto question = body.find("question"); question != body.end()) {
    if (!question->is_string() && !question->is_null()) {
      return refused("»question« muss Text oder null sein.");
    }
    std::string trimmed = question->is_string() ? trimBlanks(question->get<std::string>()) : "";
    // The member is set to null instead of being left out, because the later merge touches only
    // members that are present: without it the old question would survive.
    changes["question"] = trimmed.empty() ? nlohmann::json(nullptr) : nlohmann::json(trimmed);
  }
  // A body with nothing but other members, such as "tags", ends here too, since those are not
  // copied into `changes`.
  if (changes.empty()) return refused("Die Änderung braucht »text« oder »question«.");
  return changes;
}

}  // namespace

// Every handler captures `context` by reference, so it must outlive the server. Handlers report
// failures by returning them as a Status to `answering` instead of writing a reply themselves.
void addUnitRoutes(httplib::Server& server, BackendContext& context) {
  // A unit whose id is stored already replaces the stored one in place; "added" counts
  // the new ids, "updated" the replaced ones.
  server.Post(
      "/commit",
      answering([&context](const httplib::Request& request, httplib::Response& response) -> Status {
        const auto units = ORVALEN_TRY(unitsFromCommitBody(ORVALEN_TRY(jsonObjectBody(request))));
        const CommitCount count = ORVALEN_TRY(fromStore(context.store.commit(units)));
        replyJson(response, {{"added", count.added}, {"updated", count.updated}});
        return orvalen::success();
      }));

  server.Get("/curate", answering([&context](const httplib::Request& request,
                                             httplib::Response& response) -> Status {
               // A limit of 0 lies within the range passed here; the offset is bounded above only
               // by its 64-bit type.
               const auto limit =
                   ORVALEN_TRY(queryNumber(request, "limit", kDefaultListLimit, 0, kMaxListLimit));
               const auto offset = ORVALEN_TRY(
                   queryNumber(request, "offset", 0, 0, std::numeric_limits<std::int64_t>::max()));
               replyJson(response, ORVALEN_TRY(fromStore(context.store.list(limit, offset))));
               return orvalen::success();
             }));

  server.Patch(R"(/curate/(.+))", answering([&context](const httplib::Request& request,
                                                       httplib::Response& response) -> Status {
                 // Id and body are both checked before the store is asked, so a malformed edit is
                 // refused as such even when its id is unknown.
                 const std::string id = ORVALEN_TRY(idFromRequest(request));
                 const nlohmann::json changes =
                     ORVALEN_TRY(editedMembers(ORVALEN_TRY(jsonObjectBody(request))));
                 auto unit = ORVALEN_TRY(fromStore(context.store.find(id)));
                 if (!unit) return noSuchUnit();
                 // A shallow merge: "text" and "question" are overwritten if present in `changes`,
                 // while id, kind, tags and source stay as stored.
                 unit->update(changes);
                 // A false result is answered like a failed find, which covers a unit that went
                 // away between the two store calls.
                 if (!ORVALEN_TRY(fromStore(context.store.replace(id, *unit)))) return noSuchUnit();
                 // Sends back only the changed members in their stored form, so a client that sent
                 // "" as the question sees null.
                 replyJson(response, changes);
                 return orvalen::success();
               }));

  server.Delete(R"(/curate/(.+))", answering([&context](const httplib::Request& request,
                                                        httplib::Response& response) -> Status {
                  const std::string id = ORVALEN_TRY(idFromRequest(request));
                  if (!ORVALEN_TRY(fromStore(context.store.remove(id)))) return noSuchUnit();
                  // Status 204 stands for a reply without content, so no body is set.
                  response.status = 204;
                  return orvalen::success();
                }));

  server.Get("/export", answering([&context](const httplib::Request& request,
                                             httplib::Response& response) -> Status {
               // A missing parameter gives an empty string, which the next check refuses like any
               // unknown format. It runs before the store is read, so a bad format does not cost
               // loading all units.
               const std::string format = request.get_param_value("format");
               if (format != "md" && format != "json") {
                 return refused("Unbekanntes Exportformat; möglich sind »md« und »json«.");
               }
               const auto units = ORVALEN_TRY(fromStore(context.store.all()));
               if (format == "md") {
                 response.set_content(exportMarkdown(units), "text/markdown; charset=utf-8");
               } else {
                 replyJson(response, units);
               }
               return orvalen::success();
             }));
}

}  // namespace sorterra
