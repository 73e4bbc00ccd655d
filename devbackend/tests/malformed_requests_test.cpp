// Requests that cannot be served get a 4xx with a German text and change nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

// One request and the exact answer expected for it. `body` and `content_type` are sent with POST
// and PATCH only; GET and DELETE cases carry them just to fill the fields. `name` becomes part of
// the test's name, so it must be unique and made of letters and digits.
struct Malformed {
  const char* name;
  const char* method;
  const char* path;
  std::string body;
  const char* content_type;
  int status;
  // What the client is told; the app shows it as it is.
  const char* reason;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// Malformed. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Malformed& c, std::ostream* out) {
  *out << c.name;
}

// The units present before each case, compared as a whole afterwards, order included. Unit "a" is
// the target of the edits; the slash and the space in the second id make it addressable only when
// percent-encoded, as b%2Fc%20d.
const json kStored = {
    {{"id", "a"}, {"kind", "fakt"}, {"text", "Angebote gehen am Folgetag raus."}},
    {{"id", "b/c d"}, {"kind", "frage"}, {"question", "Wann?"}, {"text", "Am Folgetag."}},
};

constexpr const char* kJson = "application/json";

// A well-formed upload whose only part has another name than "file", so the refusal concerns the
// missing part and not the multipart syntax. The boundary "grenze" must match the one in the
// content type of the case that sends it.
const std::string kMultipartWithoutFile =
    "--grenze\r\nContent-Disposition: form-data; name=\"anderes\"; filename=\"a.txt\"\r\n\r\n"
    "Text\r\n--grenze--\r\n";

// A unit with a member nested `depth` arrays deep, as the last unit of a commit.
std::string nestedCommit(std::size_t depth) {
  // The arrays start on the fourth level, so `depth` 62 makes 65 levels, one more than the limit
  // named in the refusal, and 61 makes exactly 64. `depth` must be at least 1, since "extra" would
  // otherwise have no value and the body would be refused as broken JSON instead.
  return R"({"units":[{"id":"tief","kind":"fakt","text":"x","extra":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}]}";
}

// A search whose extra member is `depth` objects deep, valid JSON throughout.
std::string nestedSearch(std::size_t depth) {
  // The body opens one object itself, hence one closing brace more than `depth`: for 2 it ends in
  // {"a":{"a":1}}}. The total is `depth` + 1 levels, so 64 is just too deep and 63 just fits.
  std::string body = R"({"q":"x","tiefe":)";
  for (std::size_t level = 0; level < depth; ++level) body += R"({"a":)";
  return body + "1" + std::string(depth + 1, '}');
}

// googletest constructs this anew for each case, so every case has its own directory and server,
// and no case can see what another one stored.
class MalformedRequests : public ::testing::TestWithParam<Malformed> {
 protected:
  // The order of these three matters: members are initialised from top to bottom, the backend
  // needs the directory's path and the client needs the backend. They are destroyed in reverse, so
  // the directory object outlives the server that uses it.
  TempDir data_;
  RunningBackend backend_{data_.path()};
  std::unique_ptr<httplib::Client> client_ = backend_.client();

  // Stores the units through the server's own interface. A failed assertion here makes googletest
  // skip the test body, so a case is never judged against a store that was not filled.
  void SetUp() override {
    const auto committed = client_->Post("/commit", json{{"units", kStored}}.dump(), kJson);
    ASSERT_EQ(committed->status, 200) << committed->body;
  }

  // Reads the state back through the server, so calling it after a refused request also shows that
  // the server still answers.
  json stored() { return json::parse(client_->Get("/export?format=json")->body); }
};

// Sends one case, checks the refusal, then compares the whole store with the starting state. That
// last step matters most for bodies that are partly valid: where the first of two units is good,
// neither may have been stored.
TEST_P(MalformedRequests, AreRefusedWithAReasonAndChangeNothing) {
  const Malformed& c = GetParam();
  const std::string method = c.method;
  // Any method other than GET, POST and PATCH falls through to DELETE, so a mistyped method in a
  // case would be sent as a deletion.
  const httplib::Result response =
      method == "GET"     ? client_->Get(c.path)
      : method == "POST"  ? client_->Post(c.path, c.body, c.content_type)
      : method == "PATCH" ? client_->Patch(c.path, c.body, c.content_type)
                          : client_->Delete(c.path);
  // A result without a response, such as after a dropped connection, must not be dereferenced.
  // This has to stop the test before the lines below, and it is also where a server that died from
  // the request shows up.
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, c.status) << response->body;
  // The text is compared in full because most cases share status 400: only the reason tells
  // whether the request was refused for the fault the case is about.
  EXPECT_EQ(response->body, c.reason);
  EXPECT_EQ(response->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(stored(), kStored);
}

// Unit positions in the expected texts count from 1, so "Einheit 2" is the second list element. In
// CommitReplacementWithBadUnitChangesNone the first unit would overwrite "a", which the comparison
// of the store would reveal. EditTwoSegments and DeleteUndecodedId leave the slash of an existing
// id unencoded, so they expect 400 for the path, not 404 for an unknown unit. A new case needs a
// name not yet used here, as the last argument turns it into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequests,
    ::testing::Values(
        Malformed{"CommitBrokenJson", "POST", "/commit", "{\"units\": [", kJson, 400,
                  "Der Anfrageinhalt wird nicht angenommen: kein gültiges JSON."},
        Malformed{"CommitArrayBody", "POST", "/commit", "[]", kJson, 400,
                  "Der Anfrageinhalt muss ein JSON-Objekt sein."},
        Malformed{"CommitWithoutUnits", "POST", "/commit", "{}", kJson, 400,
                  "»units« fehlt oder ist keine Liste."},
        Malformed{"CommitUnitsNoList", "POST", "/commit", R"({"units":{}})", kJson, 400,
                  "»units« fehlt oder ist keine Liste."},
        Malformed{"CommitOneBadUnitStoresNone", "POST", "/commit",
                  R"({"units":[{"id":"neu","kind":"fakt","text":"gut"},{"id":"x","kind":"fakt"}]})",
                  kJson, 400, "Einheit 2: »text« fehlt oder ist kein Text."},
        Malformed{"CommitReplacementWithBadUnitChangesNone", "POST", "/commit",
                  R"({"units":[{"id":"a","kind":"fakt","text":"anders"},{"id":7}]})", kJson, 400,
                  "Einheit 2: »id« fehlt oder ist kein nicht-leerer Text."},
        Malformed{"CommitEmptyId", "POST", "/commit",
                  R"({"units":[{"id":"","kind":"fakt","text":"x"}]})", kJson, 400,
                  "Einheit 1: »id« fehlt oder ist kein nicht-leerer Text."},
        Malformed{"CommitTagsNoList", "POST", "/commit",
                  R"({"units":[{"id":"n","kind":"fakt","text":"x","tags":"a"}]})", kJson, 400,
                  "Einheit 1: »tags« muss eine Liste von Texten sein."},
        Malformed{"CommitQuestionNumber", "POST", "/commit",
                  R"({"units":[{"id":"n","kind":"fakt","text":"x","question":5}]})", kJson, 400,
                  "Einheit 1: »question« muss Text oder null sein."},
        Malformed{"CommitUnitNoObject", "POST", "/commit", R"({"units":["a"]})", kJson, 400,
                  "Einheit 1: ist kein JSON-Objekt."},
        // Nested far enough to overflow the stack when copied or written; and deep
        // enough to be kept and served back if depth were not bounded.
        Malformed{
            "CommitNested60000Deep", "POST", "/commit", nestedCommit(60000), kJson, 400,
            "Der Anfrageinhalt wird nicht angenommen: mehr als 64 Ebenen tief verschachtelt."},
        Malformed{
            "CommitNested30000Deep", "POST", "/commit", nestedCommit(30000), kJson, 400,
            "Der Anfrageinhalt wird nicht angenommen: mehr als 64 Ebenen tief verschachtelt."},
        Malformed{
            "CommitNestedJustTooDeep", "POST", "/commit", nestedCommit(62), kJson, 400,
            "Der Anfrageinhalt wird nicht angenommen: mehr als 64 Ebenen tief verschachtelt."},
        Malformed{
            "SearchNested5000Deep", "POST", "/search", nestedSearch(5000), kJson, 400,
            "Der Anfrageinhalt wird nicht angenommen: mehr als 64 Ebenen tief verschachtelt."},
        Malformed{
            "SearchNestedJustTooDeep", "POST", "/search", nestedSearch(64), kJson, 400,
            "Der Anfrageinhalt wird nicht angenommen: mehr als 64 Ebenen tief verschachtelt."},
        Malformed{"SearchNoJson", "POST", "/search", "suche", kJson, 400,
                  "Der Anfrageinhalt wird nicht angenommen: kein gültiges JSON."},
        Malformed{"SearchQueryNumber", "POST", "/search", R"({"q":5})", kJson, 400,
                  "»q« fehlt oder ist kein Text."},
        Malformed{"SearchWithoutQuery", "POST", "/search", R"({"limit":5})", kJson, 400,
                  "»q« fehlt oder ist kein Text."},
        Malformed{"SearchLimitText", "POST", "/search", R"({"q":"x","limit":"3"})", kJson, 400,
                  "»limit« muss eine ganze Zahl von 1 bis 1000 sein."},
        Malformed{"SearchLimitZero", "POST", "/search", R"({"q":"x","limit":0})", kJson, 400,
                  "»limit« muss eine ganze Zahl von 1 bis 1000 sein."},
        Malformed{"AskWithoutQuestion", "POST", "/ask/stream", "{}", kJson, 400,
                  "»question« fehlt oder ist kein Text."},
        Malformed{"AskBlankQuestion", "POST", "/ask/stream", R"({"question":"  "})", kJson, 400,
                  "Die Frage ist leer."},
        Malformed{"AskNoJson", "POST", "/ask/stream", "Frage?", kJson, 400,
                  "Der Anfrageinhalt wird nicht angenommen: kein gültiges JSON."},
        Malformed{"EditBrokenJson", "PATCH", "/curate/a", "{", kJson, 400,
                  "Der Anfrageinhalt wird nicht angenommen: kein gültiges JSON."},
        Malformed{"EditTextNumber", "PATCH", "/curate/a", R"({"text":5})", kJson, 400,
                  "»text« muss Text sein."},
        Malformed{"EditBlankText", "PATCH", "/curate/a", R"({"text":"  "})", kJson, 400,
                  "»text« darf nicht leer sein."},
        Malformed{"EditNothing", "PATCH", "/curate/a", R"({"kind":"frage"})", kJson, 400,
                  "Die Änderung braucht »text« oder »question«."},
        Malformed{"EditQuestionNumber", "PATCH", "/curate/a", R"({"question":3})", kJson, 400,
                  "»question« muss Text oder null sein."},
        Malformed{"EditBrokenEscape", "PATCH", "/curate/a%zz", R"({"text":"x"})", kJson, 400,
                  "Der Pfad muss genau eine prozentkodierte Einheiten-ID enthalten."},
        Malformed{"EditTwoSegments", "PATCH", "/curate/b/c%20d", R"({"text":"x"})", kJson, 400,
                  "Der Pfad muss genau eine prozentkodierte Einheiten-ID enthalten."},
        Malformed{"EditUnknownUnit", "PATCH", "/curate/fehlt", R"({"text":"x"})", kJson, 404,
                  "Diese Einheit gibt es nicht."},
        Malformed{"DeleteUnknownUnit", "DELETE", "/curate/fehlt", "", kJson, 404,
                  "Diese Einheit gibt es nicht."},
        Malformed{"DeleteUndecodedId", "DELETE", "/curate/b/c%20d", "", kJson, 400,
                  "Der Pfad muss genau eine prozentkodierte Einheiten-ID enthalten."},
        Malformed{"ListNegativeLimit", "GET", "/curate?limit=-1", "", kJson, 400,
                  "»limit« muss eine ganze Zahl von 0 bis 100000 sein."},
        Malformed{"ListLimitNoNumber", "GET", "/curate?limit=viele", "", kJson, 400,
                  "»limit« muss eine ganze Zahl von 0 bis 100000 sein."},
        Malformed{"ListOffsetFraction", "GET", "/curate?offset=1.5", "", kJson, 400,
                  "»offset« muss eine ganze Zahl von 0 bis 9223372036854775807 sein."},
        Malformed{"ExportUnknownFormat", "GET", "/export?format=pdf", "", kJson, 400,
                  "Unbekanntes Exportformat; möglich sind »md« und »json«."},
        Malformed{"ExportWithoutFormat", "GET", "/export", "", kJson, 400,
                  "Unbekanntes Exportformat; möglich sind »md« und »json«."},
        Malformed{"PreviewNoMultipart", "POST", "/preview/stream", "Text", "text/plain", 400,
                  "Erwartet wird multipart/form-data mit dem Teil »file«."},
        Malformed{"PreviewWithoutFilePart", "POST", "/preview/stream", kMultipartWithoutFile,
                  "multipart/form-data; boundary=grenze", 400, "Im Upload fehlt der Teil »file«."}),
    [](const auto& info) { return std::string(info.param.name); });

// The depth limit leaves room for any record: bodies as deep as it allows (64 levels,
// one fewer than the refused ones above) are served, and a commit's unit is stored
// and served back as sent.
TEST(NestingLimit, BodiesAtTheLimitAreServed) {
  // Starts from an empty directory instead of using the fixture above, so no other units are
  // stored. It is declared before the backend and therefore destroyed after it.
  const TempDir data;
  const RunningBackend backend(data.path());
  const auto client = backend.client();
  // The commit's object, its list and the unit are three levels; the search's object one.
  const auto committed = client->Post("/commit", nestedCommit(61), kJson);
  ASSERT_TRUE(committed);
  EXPECT_EQ(committed->status, 200) << committed->body;
  const auto searched = client->Post("/search", nestedSearch(63), kJson);
  ASSERT_TRUE(searched);
  EXPECT_EQ(searched->status, 200) << searched->body;

  // The same body is built again to get the expected value. Only "extra" is compared below, so the
  // test says nothing about how the unit's other members come back.
  const json sent = json::parse(nestedCommit(61))["units"][0];
  // Without this flag an export that lacks the unit would pass, because the comparison in the loop
  // would never run.
  bool found = false;
  // The loop runs over the parsed value itself, which lives until the loop ends. Iterating over a
  // member of it, as in json::parse(...)["units"], would leave a reference into a destroyed
  // temporary before C++23.
  for (const json& unit : json::parse(client->Get("/export?format=json")->body)) {
    if (unit["id"] == "tief") {
      found = true;
      EXPECT_EQ(unit["extra"], sent["extra"]);
    }
  }
  EXPECT_TRUE(found) << "the unit at the limit was not stored";
}

}  // namespace
}  // namespace sorterra::testing
