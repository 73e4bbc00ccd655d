// The knowledge base outlives the process: a restart on the same folder finds it again,
// and it stays the user's alone.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/running_backend.hpp"
#include "tests/temp_dir.hpp"

namespace sorterra::testing {
namespace {

using nlohmann::json;

// Covers one commit, one edit and one deletion: "erste" is deleted, "zweite/teil 2" gets a new
// text and "dritte" stays as it was.
TEST(Persistence, CommitsEditsAndDeletionsSurviveARestart) {
  const TempDir data;
  const json units = {
      {{"id", "erste"}, {"kind", "fakt"}, {"text", "Angebote gehen am Folgetag raus."}},
      {{"id", "zweite/teil 2"}, {"kind", "fakt"}, {"text", "Rabatte nur bei Jahresverträgen."}},
      {{"id", "dritte"}, {"kind", "frage"}, {"question", "Wann?"}, {"text", "Vormittags."}},
  };
  {
    // The inner block ends this server before the next one opens the same folder, so what is read
    // later can only come from disk.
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
  // The list is newest first: "dritte", then the edited second unit, and no trace of "erste".
  EXPECT_EQ(list, json({units[2], expected_second}));
}

// The second commit repeats "a" and brings "c", so one unit is updated and one added. The replaced
// "a" keeps its old position, which makes the list "c", "b", "a" with the new text; had it moved
// to the end of the order, it would stand before "b".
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

// Masks off the file type, leaving the permission bits with setuid, setgid and sticky. If stat
// fails, the zeroed struct gives 0, which matches none of the expected modes either.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The umask of a typical desktop session, which leaves new files readable by others.
class PermissiveUmask {
 public:
  // umask() returns the mask it replaces, which the destructor puts back; the mask belongs to the
  // whole process and would otherwise carry over into later tests.
  PermissiveUmask() : previous_(::umask(022)) {}
  ~PermissiveUmask() { ::umask(previous_); }
  PermissiveUmask(const PermissiveUmask&) = delete;
  PermissiveUmask& operator=(const PermissiveUmask&) = delete;

 private:
  mode_t previous_;
};

// Under umask 022 a file requested as 0666 ends up 0644 and a folder requested as 0777 ends up
// 0755, so the expected 0600 and 0700 cannot come about by default.
TEST(Persistence, TheDataFolderAndItsFilesAreTheUsersAlone) {
  const PermissiveUmask umask;
  const TempDir work;
  // Neither level is created here, so the server has to make both, and both are checked.
  const auto data = work.path() / "neu" / "daten";
  {
    const RunningBackend backend(data);
    const auto client = backend.client();
    // A write, so that SQLite's side files exist.
    ASSERT_EQ(client
                  ->Post("/commit", R"({"units":[{"id":"a","kind":"fakt","text":"Eins."}]})",
                         "application/json")
                  ->status,
              200);
    // Checked while the server runs, because SQLite normally removes the -wal and -shm files when
    // the last connection closes.
    ASSERT_TRUE(std::filesystem::exists(data / "knowledge.sqlite3-wal"));
    for (const auto& folder : {work.path() / "neu", data, data / "incoming"}) {
      EXPECT_EQ(modeOf(folder), 0700U) << folder;
    }
    for (const char* file :
         {"knowledge.sqlite3", "knowledge.sqlite3-wal", "knowledge.sqlite3-shm"}) {
      EXPECT_EQ(modeOf(data / file), 0600U) << file;
    }
  }

  // A folder from before, open to others, is narrowed at the next start.
  std::filesystem::permissions(data, std::filesystem::perms(0755));
  std::filesystem::permissions(data / "knowledge.sqlite3", std::filesystem::perms(0644));
  const RunningBackend restarted(data);
  EXPECT_EQ(modeOf(data), 0700U);
  EXPECT_EQ(modeOf(data / "knowledge.sqlite3"), 0600U);
  // The stored unit must still be readable after the modes were narrowed.
  EXPECT_EQ(json::parse(restarted.client()->Get("/curate")->body).size(), 1U);
}

}  // namespace
}  // namespace sorterra::testing
