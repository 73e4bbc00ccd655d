// The knowledge base outlives the process: a restart on the same folder finds it again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

TEST(Persistence, CommitsEditsAndDeletionsSurviveARestart) {
  const TempDir data;
  const json units = {
      {{"id", "erste"}, {"kind", "fakt"}, {"text", "Angebote gehen am Folgetag raus."}},
      {{"id", "zweite/teil 2"}, {"kind", "fakt"}, {"text", "Rabatte nur bei Jahresverträgen."}},
      {{"id", "dritte"}, {"kind", "frage"}, {"question", "Wann?"}, {"text", "Vormittags."}},
  };
  {
    const RunningBackend backend(data.path());
    const auto client = backend.client();
    ASSERT_EQ(client->Post("/commit", json{{"units", units}}.dump(), "application/json")->status,
              200);
    ASSERT_EQ(client
                  ->Patch("/curate/zweite%2Fteil%202", R"({"text":"Rabatte ab zwölf Monaten."})",
                          "application/json")
                  ->status,
              200);
    ASSERT_EQ(client->Delete("/curate/erste")->status, 204);
  }
  const RunningBackend restarted(data.path());
  const json list = json::parse(restarted.client()->Get("/curate")->body);
  json expected_second = units[1];
  expected_second["text"] = "Rabatte ab zwölf Monaten.";
  EXPECT_EQ(list, json({units[2], expected_second}));
}

TEST(Persistence, ARepeatedIdReplacesTheUnitInItsPlace) {
  const TempDir data;
  const RunningBackend backend(data.path());
  const auto client = backend.client();
  const json first = {{{"id", "a"}, {"kind", "fakt"}, {"text", "Alt."}},
                      {{"id", "b"}, {"kind", "fakt"}, {"text", "Zweite."}}};
  client->Post("/commit", json{{"units", first}}.dump(), "application/json");
  const json again = {{{"id", "a"}, {"kind", "fakt"}, {"text", "Neu."}},
                      {{"id", "c"}, {"kind", "fakt"}, {"text", "Dritte."}}};
  const auto response = client->Post("/commit", json{{"units", again}}.dump(), "application/json");
  EXPECT_EQ(json::parse(response->body), json({{"added", 1}, {"updated", 1}}));
  EXPECT_EQ(json::parse(client->Get("/curate")->body), json({again[1], first[1], again[0]}));
}

}  // namespace
}  // namespace sorterra::testing
