// The way the application uses the backend: ingest two files, commit, list, search,
// ask, export, edit and delete, all over HTTP against a running server.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tests/fixture_texts.hpp"
#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

// The result points into `units`, so the array must outlive it and stay unchanged. contains()
// comes first because reading a missing member of a const json is undefined; a null question
// simply compares unequal.
const json* findUnit(const json& units, const std::string& member, const std::string& value) {
  for (const auto& unit : units) {
    if (unit.contains(member) && unit[member] == value) return &unit;
  }
  return nullptr;
}

// A failed ASSERT leaves only this helper, and the calling test goes on with the next unit.
void expectWellFormedUnit(const json& unit, const std::string& source_name) {
  ASSERT_TRUE(unit.is_object()) << unit;
  EXPECT_TRUE(unit["id"].is_string() && !unit["id"].get<std::string>().empty()) << unit;
  EXPECT_TRUE(unit["kind"].is_string()) << unit;
  const std::string kind = unit["kind"];
  // Rejects ASCII capitals: "frage" passes, "Frage" does not.
  EXPECT_TRUE(std::all_of(kind.begin(), kind.end(), [](char c) { return c < 'A' || c > 'Z'; }))
      << kind;
  EXPECT_TRUE(unit["text"].is_string() && !unit["text"].get<std::string>().empty()) << unit;
  EXPECT_TRUE(unit["question"].is_string() || unit["question"].is_null()) << unit;
  ASSERT_TRUE(unit["tags"].is_array()) << unit;
  for (const auto& tag : unit["tags"]) EXPECT_TRUE(tag.is_string()) << unit;
  EXPECT_EQ(unit["source"]["source_name"], source_name) << unit;
}

// Progress first, at least one of them, and the result last.
json expectProgressThenDone(const std::vector<json>& events) {
  // ASSERT needs a void function, so a short list is recorded as a failure here and an empty one
  // returns null before back() could touch it.
  EXPECT_GE(events.size(), 2U);
  if (events.empty()) return json();
  // Stops before the last event: of three, 0 and 1 must be progress and 2 must be done.
  for (std::size_t i = 0; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["type"], "progress") << events[i];
    EXPECT_TRUE(events[i]["label"].is_string() && !events[i]["label"].get<std::string>().empty());
  }
  EXPECT_EQ(events.back()["type"], "done") << events.back();
  return events.back();
}

// Joins the token events in order, so the checks do not depend on where the server cuts the
// answer. The sources event is skipped.
std::string askedText(const std::vector<json>& events) {
  std::string text;
  for (const auto& event : events) {
    if (event["type"] == "token") text += event["text"].get<std::string>();
  }
  return text;
}

// The steps build on each other: `units` collects what is committed, in order, and the later list,
// export, edit and delete checks are measured against it. The folder is declared before the server
// and so outlives it.
TEST(Journey, IngestCommitListSearchAskExportEditDelete) {
  const TempDir data;
  const RunningBackend backend(data.path());
  const auto client = backend.client();

  // Ingest: events as the work goes on, then the proposals.
  const json sales = expectProgressThenDone(uploadFile(*client, "vertrieb.txt", kSalesNotes));
  ASSERT_TRUE(sales["units"].is_array());
  EXPECT_EQ(sales["pages"], 1);
  // The one rejection fits the single sentence in the sales notes that is too long to be taken
  // over.
  EXPECT_EQ(sales["rejected_verbatim"], 1);
  EXPECT_EQ(sales["duplicates"], json::array());
  EXPECT_EQ(sales["source"]["source_name"], "vertrieb.txt");
  for (const auto& unit : sales["units"]) expectWellFormedUnit(unit, "vertrieb.txt");
  // Points into `sales`, which is const and lives to the end of the test; the search and ask steps
  // compare their hits with this unit's id.
  const json* question = findUnit(sales["units"], "question", "Wie oft sollte man nachfassen?");
  ASSERT_NE(question, nullptr) << sales["units"];
  // The line of the notes is split in two: the question goes into its own member and the text
  // keeps only the answer.
  EXPECT_EQ((*question)["kind"], "frage");
  EXPECT_EQ((*question)["text"], "Mindestens dreimal innerhalb von zwei Wochen nach dem Angebot.");
  ASSERT_NE(findUnit(sales["units"], "kind", "definition"), nullptr);

  const json objections =
      expectProgressThenDone(uploadFile(*client, "einwaende.md", kObjectionNotes));
  for (const auto& unit : objections["units"]) expectWellFormedUnit(unit, "einwaende.md");
  // The Markdown source has a link and bold type in this sentence; the unit must hold the bare
  // words without link target or asterisks.
  const json* handbook = findUnit(objections["units"], "text",
                                  "Das Handbuch beschreibt jeden Einwand mit Beispielen.");
  EXPECT_NE(handbook, nullptr) << objections["units"];

  // Commit everything, plus a unit of the page's own with an awkward id and extra members.
  json units = sales["units"];
  for (const auto& unit : objections["units"]) units.push_back(unit);
  const json own = {{"id", "notizen/kapitel 1"},
                    {"kind", "fakt"},
                    {"text", "Rückrufe werden am selben Tag erledigt."},
                    {"question", nullptr},
                    {"tags", {"rückruf"}},
                    {"source", {{"source_name", "notizen"}}},
                    {"reviewed_by", "anna"}};
  // Added last, so it is expected at the front of the list and at the end of the export.
  units.push_back(own);
  const auto committed = client->Post("/commit", json{{"units", units}}.dump(), "application/json");
  ASSERT_TRUE(committed);
  ASSERT_EQ(committed->status, 200) << committed->body;
  // All units count as added, which also shows that no id occurs twice across the two files and
  // the page's own unit.
  EXPECT_EQ(json::parse(committed->body)["added"], units.size());

  // List: newest first, paged, members kept as sent.
  const auto listed = client->Get("/curate?limit=500&offset=0");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->status, 200);
  const json list = json::parse(listed->body);
  ASSERT_EQ(list.size(), units.size());
  EXPECT_EQ(list.front(), own);
  // With the front check above, this pins the reversed order: first committed, last listed.
  EXPECT_EQ(list.back(), units.front());
  // Offset 1 skips the newest unit, so the single entry must equal the second of the full list.
  const json page = json::parse(client->Get("/curate?limit=1&offset=1")->body);
  ASSERT_EQ(page.size(), 1U);
  EXPECT_EQ(page[0], list[1]);

  // Search: ranked, scores in (0, 1], nothing for an unrelated query.
  const auto searched =
      client->Post("/search", R"({"q":"Wie oft nachfassen?","limit":5})", "application/json");
  ASSERT_TRUE(searched);
  ASSERT_EQ(searched->status, 200) << searched->body;
  const json hits = json::parse(searched->body);
  ASSERT_FALSE(hits.empty());
  EXPECT_LE(hits.size(), 5U);
  // The query is worded differently from the stored question, yet that unit must rank first.
  EXPECT_EQ(hits[0]["unit"]["id"], (*question)["id"]);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_GT(hits[i]["score"].get<double>(), 0.0);
    EXPECT_LE(hits[i]["score"].get<double>(), 1.0);
    if (i > 0) {
      // Equal scores are allowed; a later hit may just not score higher than the one before it.
      EXPECT_LE(hits[i]["score"], hits[i - 1]["score"]);
    }
  }
  EXPECT_EQ(
      json::parse(
          client->Post("/search", R"({"q":"Raumfahrt Mondlandung Apollo"})", "application/json")
              ->body),
      json::array());

  // Ask: sources first, then the answer in several pieces, from the stored units only.
  const auto asked = client->Post("/ask/stream", R"({"question":"Wie oft sollte man nachfassen?"})",
                                  "application/json");
  ASSERT_TRUE(asked);
  ASSERT_EQ(asked->status, 200) << asked->body;
  EXPECT_EQ(asked->get_header_value("Content-Type"), "text/event-stream");
  const auto answer = parseEvents(asked->body);
  // Three events are the sources and at least two tokens, which proves that the answer was not
  // sent in one piece.
  ASSERT_GE(answer.size(), 3U);
  EXPECT_EQ(answer[0]["type"], "sources");
  ASSERT_FALSE(answer[0]["sources"].empty());
  EXPECT_EQ(answer[0]["sources"][0]["id"], (*question)["id"]);
  for (std::size_t i = 1; i < answer.size(); ++i) EXPECT_EQ(answer[i]["type"], "token");
  EXPECT_NE(askedText(answer).find("Mindestens dreimal innerhalb von zwei Wochen"),
            std::string::npos);

  const auto unknown = client->Post(
      "/ask/stream", R"({"question":"Wer gewann die Fußball-WM 1954?"})", "application/json");
  const auto nothing = parseEvents(unknown->body);
  // With no matching unit the stream keeps its form: an empty source list, then a fixed sentence
  // as the answer.
  ASSERT_GE(nothing.size(), 2U);
  EXPECT_EQ(nothing[0], json({{"type", "sources"}, {"sources", json::array()}}));
  EXPECT_EQ(askedText(nothing), "Dazu steht nichts in deiner Wissensdatenbank.");

  // Export as Markdown and as JSON.
  const auto markdown = client->Get("/export?format=md");
  ASSERT_EQ(markdown->status, 200);
  EXPECT_EQ(markdown->get_header_value("Content-Type"), "text/markdown; charset=utf-8");
  // A question becomes the heading and its answer the paragraph below, with one blank line between
  // them.
  EXPECT_NE(markdown->body.find("## Wie oft sollte man nachfassen?\n\nMindestens dreimal"),
            std::string::npos)
      << markdown->body;
  EXPECT_NE(markdown->body.find("Quelle: vertrieb.txt"), std::string::npos);
  EXPECT_NE(markdown->body.find("Tags: #rückruf"), std::string::npos);
  const auto exported = client->Get("/export?format=json");
  ASSERT_EQ(exported->status, 200);
  // The export runs in commit order, the reverse of the list, and gives back every member
  // unchanged.
  EXPECT_EQ(json::parse(exported->body), units);
  EXPECT_EQ(client->Get("/export?format=pdf")->status, 400);

  // Edit by an id with "/" and a blank, percent-encoded as one segment.
  const char* path = "/curate/notizen%2Fkapitel%201";
  // Blanks around the text are trimmed and a question of blanks alone becomes null. The reply
  // holds just the two edited members.
  const auto edited = client->Patch(
      path, R"({"text":"  Rückrufe am selben Tag.  ","question":"  "})", "application/json");
  ASSERT_TRUE(edited);
  ASSERT_EQ(edited->status, 200) << edited->body;
  EXPECT_EQ(json::parse(edited->body),
            json({{"text", "Rückrufe am selben Tag."}, {"question", nullptr}}));
  // Built from the unit as sent, so tags, source and reviewed_by must survive the edit. It is
  // still the newest entry: editing does not move a unit.
  json expected = own;
  expected["text"] = "Rückrufe am selben Tag.";
  EXPECT_EQ(json::parse(client->Get("/curate?limit=1")->body)[0], expected);

  // Delete, then it is gone.
  EXPECT_EQ(client->Delete(path)->status, 204);
  // The repeated delete and the edit after it get 404, so the first delete really removed the unit
  // rather than merely answering 204.
  EXPECT_EQ(client->Delete(path)->status, 404);
  EXPECT_EQ(client->Patch(path, R"({"text":"x"})", "application/json")->status, 404);
  EXPECT_EQ(json::parse(client->Get("/curate?limit=500")->body).size(), units.size() - 1);
}

}  // namespace
}  // namespace sorterra::testing
