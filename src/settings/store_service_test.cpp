/*
 * Drives StoreService through its page commands against real files in a temporary folder and
 * compares the bytes that end up on disk. The fixture's helpers wrap one command each and fail the
 * test when it is refused, so tests that expect a refusal use the raw `call`. Timing is checked
 * from outside: FileWatch polls the file on the test's own thread and records what another reader
 * would have seen, and when.
 */
#include "settings/store_service.hpp"
#include "settings/store_commands.hpp"
#include "testing/command_calls.hpp"
#include "testing/temp_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace orvalen {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testing::TempFolder;

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Keeps a missing file apart from an empty one, which the polling below needs to tell "not yet
  // written" from a written text.
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> found;
  // The recursive iterator would throw on a missing folder; one that was never created simply
  // holds no leftovers.
  if (!fs::is_directory(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().filename().string());
  }
  return found;
}

// Polls until `done` holds or a generous deadline passes; true when it held.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // One last look, so that a condition met during the final sleep still counts.
  return done();
}

// Each test gets a fixture of its own, hence a new service whose handles start at 1 and an empty
// settings folder.
class StoreServiceTest : public ::testing::Test {
 protected:
  // The command table can be rebuilt for every call because the open stores live in the service.
  // Tests read the file right after a save, which relies on callCommand waiting for the answer
  // that comes from the writer thread.
  Result<Json> call(std::string_view command, Json args) {
    return testing::callCommand(storeCommands(service), "store:" + std::string(command), args);
  }

  // Automatic writing is off unless a test asks for it, so that files change just when the test
  // saves. After a refusal the test goes on with a null handle.
  Json load(const std::string& path, Json autoSave = false) {
    const auto rid = call("load", {{"path", path}, {"options", {{"autoSave", autoSave}}}});
    EXPECT_TRUE(rid.ok()) << rid.error();
    return rid.ok() ? rid.value() : Json(nullptr);
  }

  void set(const Json& rid, const std::string& key, Json value) {
    const auto done = call("set", {{"rid", rid}, {"key", key}, {"value", std::move(value)}});
    EXPECT_TRUE(done.ok()) << done.error();
  }

  Json get(const Json& rid, const std::string& key) {
    const auto value = call("get", {{"rid", rid}, {"key", key}});
    EXPECT_TRUE(value.ok()) << value.error();
    // A marker that no test stores: null would look like the regular answer for an absent key.
    return value.ok() ? value.value() : Json("<failed>");
  }

  void save(const Json& rid) {
    const auto done = call("save", {{"rid", rid}});
    EXPECT_TRUE(done.ok()) << done.error();
  }

  TempFolder temp;
  // Not created beforehand: the first save must create it.
  fs::path folder = temp.path() / "com.orvalen.studio";
  // The order of these members matters: the paths are built from `temp` and the service from
  // `folder`. Destruction runs backwards, so the writer thread has ended before the temporary
  // folder object goes.
  fs::path studioJson = folder / "studio.json";
  StoreService service{folder};
};

TEST_F(StoreServiceTest, WritesTheFileInItsFixedLayout) {
  struct Case {
    const char* name;
    // Keys with their values as JSON text, parsed before they are set.
    std::vector<std::pair<std::string, const char*>> sets;
    const char* expected;
  };
  const Case cases[] = {
      {"empty store", {}, "{}"},
      {"connection record",
       {{"connection",
         R"({"mode": "beta", "localTunnelPort": 18800, "localDirectPort": 8800,
             "email": "jörg.müller@beispiel.de"})"}},
       "{\n"
       "  \"connection\": {\n"
       "    \"email\": \"jörg.müller@beispiel.de\",\n"
       "    \"localDirectPort\": 8800,\n"
       "    \"localTunnelPort\": 18800,\n"
       "    \"mode\": \"beta\"\n"
       "  }\n"
       "}"},
      // Byte order, not dictionary order: capitals before small letters, UTF-8 last.
      {"unknown members, byte order, nesting",
       {{"connection", R"({"zusatz": {}, "äußeres": "Grüße", "alpha": [1, "x"], "Zeta": 1})"},
        {"andere", "true"}},
       "{\n"
       "  \"andere\": true,\n"
       "  \"connection\": {\n"
       "    \"Zeta\": 1,\n"
       "    \"alpha\": [\n"
       "      1,\n"
       "      \"x\"\n"
       "    ],\n"
       "    \"zusatz\": {},\n"
       "    \"äußeres\": \"Grüße\"\n"
       "  }\n"
       "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file per case: within one service, loading the same path again would return the previous
    // case's store with its keys still in it.
    const fs::path file = folder / (std::string(c.name) + ".json");
    const Json rid = load(file.filename().string());
    for (const auto& [key, value] : c.sets) set(rid, key, Json::parse(value));
    save(rid);
    EXPECT_EQ(readText(file), c.expected);
  }
  EXPECT_EQ(temporaryFilesIn(folder), std::vector<std::string>());
}

// Loading and saving without any change is enough to bring a compact, unsorted file into the fixed
// layout. Members are sorted at every depth ("a" before "b" inside "extra"), while the array keeps
// its order 3, 2, because there the order is data.
TEST_F(StoreServiceTest, RewritesAForeignLayoutKeepingEveryMember) {
  fs::create_directories(folder);
  writeText(studioJson,
            R"({"zuletzt":[3,2],"connection":{"token":"alt","mode":"beta","email":"a@b.de",)"
            R"("extra":{"b":1,"a":2}}})");
  const Json rid = load("studio.json");
  EXPECT_EQ(get(rid, "connection")["extra"], Json({{"a", 2}, {"b", 1}}));
  save(rid);
  EXPECT_EQ(readText(studioJson),
            "{\n"
            "  \"connection\": {\n"
            "    \"email\": \"a@b.de\",\n"
            "    \"extra\": {\n"
            "      \"a\": 2,\n"
            "      \"b\": 1\n"
            "    },\n"
            "    \"mode\": \"beta\",\n"
            "    \"token\": \"alt\"\n"
            "  },\n"
            "  \"zuletzt\": [\n"
            "    3,\n"
            "    2\n"
            "  ]\n"
            "}");
}

TEST_F(StoreServiceTest, DamagedOrMissingFilesGiveAnEmptyStoreThatTheNextSaveReplaces) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}},
      {"empty", [](const fs::path& f) { writeText(f, ""); }},
      {"not JSON", [](const fs::path& f) { writeText(f, R"({"connection": {"mode": )"); }},
      {"an array", [](const fs::path& f) { writeText(f, R"([{"connection": {}}])"); }},
      {"a string", [](const fs::path& f) { writeText(f, R"("connection")"); }},
      // Read as it is, it would overflow the stack.
      {"nested 200000 levels deep",
       [](const fs::path& f) {
         // Brackets are balanced, so this is well-formed JSON and its depth is the sole reason to
         // turn it down.
         writeText(f,
                   R"({"connection":)" + std::string(200000, '[') + std::string(200000, ']') + "}");
       }},
  };
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / (std::string(c.name) + ".json");
    c.prepare(file);
    const Json rid = load(file.filename().string());
    EXPECT_EQ(get(rid, "connection"), nullptr);
    set(rid, "connection", {{"mode", "local"}});
    save(rid);
    // Nothing of the old content survives, even where the file held an array or a string: the
    // store started as an empty object and gained one member.
    EXPECT_EQ(readText(file), "{\n  \"connection\": {\n    \"mode\": \"local\"\n  }\n}");
  }
}

TEST_F(StoreServiceTest, AnUnreadableFileGivesAnEmptyStoreAndSavingReportsTheFailure) {
  // A folder where the file should be: reading fails, and so does replacing it.
  fs::create_directories(studioJson / "inhalt");
  const Json rid = load("studio.json");
  EXPECT_EQ(get(rid, "connection"), nullptr);
  const auto saved = call("save", {{"rid", rid}});
  ASSERT_FALSE(saved.ok());
  // Just the fixed opening is compared, since the rest is the reason passed up from the file
  // layer.
  EXPECT_TRUE(saved.error().starts_with("Die Einstellungen konnten nicht gespeichert werden: "))
      << saved.error();
  // A failed save must leave what blocks it untouched, contents included, and clean up its own
  // temporary file.
  EXPECT_TRUE(fs::is_directory(studioJson / "inhalt"));
  EXPECT_EQ(temporaryFilesIn(folder), std::vector<std::string>());
}

TEST_F(StoreServiceTest, ThePathOfTheFirstLoadIsReadOnceAndSharedByLaterLoads) {
  fs::create_directories(folder);
  writeText(studioJson, R"({"connection": {"mode": "beta"}})");
  // Automatic writing is on here and off in the later loads, which still get this handle: options
  // do not make a second store for a known path.
  const Json first = load("studio.json", true);
  EXPECT_EQ(get(first, "connection"), Json({{"mode", "beta"}}));

  // Another program's edit during the run is not seen.
  writeText(studioJson, R"({"connection": {"mode": "local"}})");
  // All three normalise to "studio.json". "profil/.." cancels out as text, so no folder of that
  // name has to exist.
  for (const char* samePath : {"studio.json", "./studio.json", "profil/../studio.json"}) {
    SCOPED_TRACE(samePath);
    const Json again = load(samePath);
    EXPECT_EQ(again, first);
    EXPECT_EQ(get(again, "connection"), Json({{"mode", "beta"}}));
  }
  EXPECT_NE(load("andere.json"), first);
}

TEST_F(StoreServiceTest, PathsOutsideTheSettingsFolderAreRefused) {
  // "profil/../../x.json" goes one level down and two up, so it normalises to "../x.json" and is
  // refused like the first case. The last three stay inside the folder but name no file: "profil/"
  // keeps its trailing slash when normalised and so has an empty file name, whereas "." counts as
  // a file name to the library and needs the explicit comparison in storePathInSettingsFolder.
  const std::pair<const char*, const char*> cases[] = {
      {"../x.json", "außerhalb des Einstellungsordners"},
      {"profil/../../x.json", "außerhalb des Einstellungsordners"},
      {"/etc/passwd", "ist absolut"},
      {"", "nennt keine Datei"},
      {".", "nennt keine Datei"},
      {"profil/", "nennt keine Datei"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    const auto refused = call("load", {{"path", path}, {"options", {{"autoSave", true}}}});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find(reason), std::string::npos) << refused.error();
  }
  EXPECT_FALSE(fs::exists(temp.path() / "x.json"));
}

TEST_F(StoreServiceTest, CallsOnAnUnknownHandleAreRefused) {
  const Json rid = load("studio.json");
  // Handles count upwards and this is the only store opened, so the next number is still unused: 2
  // after 1. Adding to the unsigned integer keeps it whole, so that dump() below prints "2" just
  // as the message does.
  const Json unknown = rid.get<std::uint64_t>() + 1;
  const std::pair<const char*, Json> cases[] = {
      {"get", {{"rid", unknown}, {"key", "connection"}}},
      {"set", {{"rid", unknown}, {"key", "connection"}, {"value", 1}}},
      {"save", {{"rid", unknown}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    const auto refused = call(command, args);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "Es ist kein Einstellungsspeicher mit der Kennung " + unknown.dump() + " geöffnet.");
  }
  // Loading a missing file creates nothing, and the refused calls never reach a store, so the
  // settings folder still does not exist.
  EXPECT_FALSE(fs::exists(folder));
}

// Two levels are missing here, the settings folder and "profil" inside it.
TEST_F(StoreServiceTest, SavingCreatesMissingFolders) {
  const Json rid = load("profil/studio.json");
  set(rid, "connection", {{"mode", "beta"}});
  save(rid);
  EXPECT_EQ(readText(folder / "profil" / "studio.json"),
            "{\n  \"connection\": {\n    \"mode\": \"beta\"\n  }\n}");
}

// What the file held when, as seen by polling it.
struct Observation {
  Clock::time_point at;
  std::optional<std::string> text;
};

// Remembers the states of one file in the order they were seen. A state replaced between two
// looks, about a millisecond apart, goes unnoticed.
class FileWatch {
 public:
  explicit FileWatch(fs::path file) : file_(std::move(file)) {}
  // Polls the file until `until`, recording each change.
  void watchUntil(Clock::time_point until) {
    // Looks at least once even if the time has already passed, so `seen()` is not empty afterwards
    // and its back() may be used.
    do {
      look();
      std::this_thread::sleep_for(1ms);
    } while (Clock::now() < until);
  }
  void look() {
    auto text = readText(file_);
    // The time is taken after the read, so it is never earlier than the write it reports, and a
    // measured wait cannot come out too short. A missing file is recorded as a state too.
    if (seen_.empty() || seen_.back().text != text) seen_.push_back({Clock::now(), text});
  }
  const std::vector<Observation>& seen() const { return seen_; }

 private:
  fs::path file_;
  std::vector<Observation> seen_;
};

// The exact file text of a store whose single key "connection" holds {"n": n}.
std::string connectionText(int n) {
  return "{\n  \"connection\": {\n    \"n\": " + std::to_string(n) + "\n  }\n}";
}

TEST_F(StoreServiceTest, AutoSaveWritesOnceTheChangesPauseFor100Milliseconds) {
  const Json rid = load("studio.json", true);
  FileWatch watch(studioJson);
  constexpr int kChanges = 6;
  // Taken before and after each set, these bracket the moment at which the service started the
  // delay anew.
  std::vector<Clock::time_point> called, returned;
  for (int n = 0; n < kChanges; ++n) {
    called.push_back(Clock::now());
    set(rid, "connection", {{"n", n}});
    returned.push_back(Clock::now());
    // At 40 ms apart, six changes spread over some 200 ms. If they did not restart the delay, the
    // first write would fall about 100 ms in, between two changes, and the watch would record it.
    watch.watchUntil(Clock::now() + 40ms);
  }
  ASSERT_TRUE(eventually([&] {
    watch.look();
    return watch.seen().back().text == connectionText(kChanges - 1);
  })) << "the last change was never written";

  // Each change postpones the write, so while each one followed its predecessor within
  // 100 ms, nothing may have been written before 100 ms after the last one. (On a
  // machine so busy that a pause of 100 ms fell between two changes, an earlier write is
  // right and there is nothing to check.)
  bool burst = true;
  // From before one call to after the next is the longest pause the service can have seen between
  // the two, so if that is under 100 ms, the real pause was as well.
  for (int n = 1; n < kChanges; ++n) burst = burst && returned[n] - called[n - 1] < 100ms;
  if (!burst) GTEST_SKIP() << "the changes were not made within 100 ms of each other";
  std::vector<Observation> written;
  for (const Observation& o : watch.seen()) {
    // Drops the sightings of the missing file. A single remaining text means that no intermediate
    // value of n was seen on disk.
    if (o.text) written.push_back(o);
  }
  ASSERT_EQ(written.size(), 1u) << "written before the changes paused: " << *written.front().text;
  // Measured from before the last call, which is no later than the start of its delay, so a
  // correct write cannot fail this bound.
  EXPECT_GE(written.front().at - called.back(), 100ms);
}

TEST_F(StoreServiceTest, AnExplicitSaveCancelsThePendingAutomaticWrite) {
  const Json rid = load("studio.json", true);
  const auto changed = Clock::now();
  set(rid, "connection", {{"n", 1}});
  save(rid);
  EXPECT_EQ(readText(studioJson), connectionText(1));

  // Another program edits the file. A write still pending from the change would
  // overwrite this within 100 ms of the change; a later store's automatic write comes
  // after it, and a generous wait covers any other order of writing.
  writeText(studioJson, "extern");
  const Json later = load("später.json", true);
  set(later, "connection", {{"n", 2}});
  EXPECT_TRUE(eventually([&] { return readText(folder / "später.json") == connectionText(2); }));
  std::this_thread::sleep_until(changed + 500ms);
  // The first store still holds n = 1, and saving it would replace this text. That "extern" is
  // still there shows the pending write was dropped rather than merely late.
  EXPECT_EQ(readText(studioJson), "extern");
}

TEST_F(StoreServiceTest, ExitWritesEveryOpenStoreAtOnce) {
  const Json manual = load("manuell.json", false);
  // An hour in milliseconds: the write found after the exit cannot be the automatic one falling
  // due.
  const Json slow = load("langsam.json", 3'600'000);
  const Json untouched = load("unberührt.json", true);
  set(manual, "connection", {{"n", 1}});
  set(slow, "connection", {{"n", 2}});

  // Once the writer has stopped, the stores are saved on the calling thread, so the files can be
  // read without waiting.
  service.beforeExit();
  EXPECT_EQ(readText(folder / "manuell.json"), connectionText(1));
  EXPECT_EQ(readText(folder / "langsam.json"), connectionText(2));
  // Stores without a change are written too, which is how this file comes into being.
  EXPECT_EQ(readText(folder / "unberührt.json"), "{}");

  // A save that arrives while the application goes down is still carried out.
  set(untouched, "connection", {{"n", 3}});
  // The writer was already stopped by beforeExit, and this save still goes through it. The test
  // therefore holds the worker to running a task posted after its stop, and to answering it.
  save(untouched);
  EXPECT_EQ(readText(folder / "unberührt.json"), connectionText(3));
}

TEST_F(StoreServiceTest, MalformedArgumentsAreRefused) {
  // The cases are caught at two levels. "oft" and -5 sit inside a proper `options` object, so they
  // pass the declared argument kinds and are refused by load itself. The others break the
  // declaration: a missing path or handle, text in place of an object, and "1" as text, which is
  // not converted to a number.
  const std::pair<const char*, Json> cases[] = {
      {"load", {{"options", {{"autoSave", true}}}}},
      {"load", {{"path", "studio.json"}, {"options", {{"autoSave", "oft"}}}}},
      {"load", {{"path", "studio.json"}, {"options", {{"autoSave", -5}}}}},
      {"load", {{"path", "studio.json"}, {"options", "autoSave"}}},
      {"get", {{"rid", "1"}, {"key", "connection"}}},
      {"get", {{"key", "connection"}}},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(std::string(command) + " " + args.dump());
    EXPECT_FALSE(call(command, args).ok());
  }
  // With a valid handle, the fault left in the next two calls is the key: absent in one, a number
  // in the other.
  const Json rid = load("studio.json");
  EXPECT_FALSE(call("get", {{"rid", rid}}).ok());
  EXPECT_FALSE(call("set", {{"rid", rid}, {"key", 7}, {"value", 1}}).ok());
  // The page's numbers are doubles: a handle written as 1.0 is the handle 1.
  EXPECT_TRUE(call("get", {{"rid", rid.get<double>()}, {"key", "connection"}}).ok());
}

}  // namespace
}  // namespace orvalen
