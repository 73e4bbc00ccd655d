// The stored knowledge: POST /commit, GET /curate, PATCH and DELETE /curate/{id},
// GET /export.
#include <limits>

#include "http/request_input.hpp"
#include "http/routes.hpp"
#include "http/unit_path.hpp"
#include "knowledge/markdown_export.hpp"
#include "knowledge/unit_json.hpp"
#include "text/blocks.hpp"

namespace sorterra {
namespace {

constexpr std::int64_t kDefaultListLimit = 200;
constexpr std::int64_t kMaxListLimit = 100000;
// Must agree with the PATCH and DELETE patterns below; otherwise idFromRequest refuses requests
// those routes have matched.
constexpr const char* kUnitPrefix = "/curate/";

// Checks the units one by one and throws at the first problem, so the caller gets either the
// complete list in its original order or nothing.
std::vector<nlohmann::json> unitsFromCommitBody(const nlohmann::json& body) {
  const auto units = body.find("units");
  if (units == body.end() || !units->is_array()) {
    throw RequestError("»units« fehlt oder ist keine Liste.");
  }
  std::vector<nlohmann::json> result;
  result.reserve(units->size());
  for (std::size_t i = 0; i < units->size(); ++i) {
    if (const auto problem = unitProblem((*units)[i])) {
      // Positions are counted from 1 for the reader: a problem at index 0 is reported as "Einheit
      // 1".
      throw RequestError("Einheit " + std::to_string(i + 1) + ": " + *problem);
    }
    result.push_back((*units)[i]);
  }
  return result;
}

std::string idFromRequest(const httplib::Request& request) {
  auto id = unitIdFromTarget(request.target, kUnitPrefix);
  if (!id) {
    throw RequestError("Der Pfad muss genau eine prozentkodierte Einheiten-ID enthalten.");
  }
  // Dereferencing the optional gives an lvalue, so without the explicit move the string would be
  // copied.
  return std::move(*id);
}

// The members of an edit, trimmed as the page trims them; an empty question means none.
nlohmann::json editedMembers(const nlohmann::json& body) {
  // Holds only the members the request named, so an absent one stays untouched in the stored unit.
  // A body with text " a " and question " " becomes text "a" and question null.
  nlohmann::json changes = nlohmann::json::object();
  if (const auto text = body.find("text"); text != body.end()) {
    if (!text->is_string()) throw RequestError("»text« muss Text sein.");
    std::string trimmed = trimBlanks(text->get<std::string>());
    // Text cannot be cleared by an edit, while an empty question is allowed and becomes null.
    if (trimmed.empty()) throw RequestError("»text« darf nicht leer sein.");
    changes["text"] = std::move(trimmed);
  }
  if (const auto question = body.find("question"); question != body.end()) {
    if (!question->is_string() && !question->is_null()) {
      throw RequestError("»question« muss Text oder null sein.");
    }
    std::string trimmed = question->is_string() ? trimBlanks(question->get<std::string>()) : "";
    changes["question"] = trimmed.empty() ? nlohmann::json(nullptr) : nlohmann::json(trimmed);
  }
  // Reached when neither member is present; unknown members alone do not count as an edit.
  if (changes.empty()) throw RequestError("Die Änderung braucht »text« oder »question«.");
  return changes;
}

}  // namespace

void addUnitRoutes(httplib::Server& server, BackendContext& context) {
  // A unit whose id is stored already replaces the stored one in place; "added" counts
  // the new ids, "updated" the replaced ones.
  server.Post("/commit", [&context](const httplib::Request& request, httplib::Response& response) {
    // The whole list is checked before the store is touched, so one invalid unit keeps the entire
    // request from being committed.
    const auto units = unitsFromCommitBody(jsonObjectBody(request));
    const CommitCount count = context.store.commit(units);
    replyJson(response, {{"added", count.added}, {"updated", count.updated}});
  });

  server.Get("/curate", [&context](const httplib::Request& request, httplib::Response& response) {
    // A limit of 0 passes the check, and numbers outside the range are refused rather than
    // clamped.
    const auto limit = queryNumber(request, "limit", kDefaultListLimit, 0, kMaxListLimit);
    const auto offset =
        queryNumber(request, "offset", 0, 0, std::numeric_limits<std::int64_t>::max());
    replyJson(response, context.store.list(limit, offset));
  });

  // httplib matches the pattern against the decoded path, where an encoded slash already looks
  // like a separator. The captured group is therefore ignored and the id is read from the raw
  // target.
  server.Patch(R"(/curate/(.+))",
               [&context](const httplib::Request& request, httplib::Response& response) {
                 const std::string id = idFromRequest(request);
                 const nlohmann::json changes = editedMembers(jsonObjectBody(request));
                 auto unit = context.store.find(id);
                 if (!unit) throw RequestError("Diese Einheit gibt es nicht.", 404);
                 // Overwrites the members present in the changes and keeps the others; a null
                 // question is stored as null, not removed.
                 unit->update(changes);
                 // The unit was found above, but another request may have removed it since, so a
                 // failed replace is also a 404.
                 if (!context.store.replace(id, *unit))
                   throw RequestError("Diese Einheit gibt es nicht.", 404);
                 // Returns just the changed members in their trimmed form, not the whole unit.
                 replyJson(response, changes);
               });

  server.Delete(R"(/curate/(.+))",
                [&context](const httplib::Request& request, httplib::Response& response) {
                  // Deleting the same id a second time gives 404, because the result depends on
                  // remove having found something.
                  if (!context.store.remove(idFromRequest(request))) {
                    throw RequestError("Diese Einheit gibt es nicht.", 404);
                  }
                  response.status = 204;
                });

  server.Get("/export", [&context](const httplib::Request& request, httplib::Response& response) {
    // A missing parameter reads as an empty string and ends in the error branch, so there is no
    // default format.
    const std::string format = request.get_param_value("format");
    if (format == "md") {
      response.set_content(exportMarkdown(context.store.all()), "text/markdown; charset=utf-8");
    } else if (format == "json") {
      replyJson(response, context.store.all());
    } else {
      throw RequestError("Unbekanntes Exportformat; möglich sind »md« und »json«.");
    }
  });
}

}  // namespace sorterra
