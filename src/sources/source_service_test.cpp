/*
 * Drives a real SourceService through its commands and checks what the user and the page would
 * see. The fixture gives it temporary folders, a window that records hand-overs and an openFile
 * callback that records openings, so no dialog or program is started. A test plays the page: it
 * reports files with reached, fetches their ids with sources:take_handed and uses those ids in
 * later commands. The folder tests follow the service through an event channel and wait for a
 * state to arrive, because looks at a folder happen on the service's own thread.
 */
#include "sources/source_service.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <future>

#include "sources/source_commands.hpp"
#include "testing/command_calls.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

using namespace std::chrono_literals;

// The window as the service meets it: a folder chooser that the test answers, and
// hand-overs that it records (the test then plays the page taking the files).
class RecordingWindow final : public PageFiles::Window {
 public:
  // What the chooser answers. It starts empty, which stands for a cancelled dialog, so a test must
  // set it before adding a folder.
  std::optional<std::filesystem::path> folderToChoose;

  void chooseFolder(FolderChosen chosen) override { chosen(folderToChoose); }
  // Only records the list. Nothing arrives in the page until the test calls reached itself, which
  // lets a test check the time in between. The lock is needed because takeOffers calls this from
  // the service's thread while the test reads the record.
  void handOver(std::vector<std::filesystem::path> files) override {
    std::lock_guard lock(mutex_);
    handedOver_.push_back(std::move(files));
  }
  // Returns a copy, so the caller can index it after the lock is released while another hand-over
  // is being recorded.
  std::vector<std::vector<std::filesystem::path>> handedOver() {
    std::lock_guard lock(mutex_);
    return handedOver_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::filesystem::path>> handedOver_;
};

// What a follower of the watched folders receives.
class FolderStates {
 public:
  // The first callback keeps only the newest message. States that follow each other quickly
  // overwrite one another, so a test cannot count on seeing each one.
  std::shared_ptr<EventChannel> channel() {
    return std::make_shared<EventChannel>(
        1,
        [this](std::uint64_t, std::uint64_t, const Json& message) {
          std::lock_guard lock(mutex_);
          latest_ = message;
          arrived_.notify_all();
        },
        [](std::uint64_t, std::uint64_t) {});
  }
  // The first folder of the latest state, once `holds` says it is the awaited one.
  Json waitFor(const std::function<bool(const Json& folder)>& holds) {
    // The predicate is tested before the first wait, so a state that arrived earlier counts at
    // once. It should describe a state that lasts, not one that passes. After 20 seconds the test
    // is marked as failed but goes on, with a null Json as the answer.
    std::unique_lock lock(mutex_);
    const bool reached = arrived_.wait_for(lock, 20s, [&] {
      return latest_.contains("folders") && !latest_["folders"].empty() &&
             holds(latest_["folders"][0]);
    });
    if (!reached) ADD_FAILURE() << "the awaited state never came; the last was " << latest_;
    return reached ? latest_["folders"][0] : Json();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  Json latest_ = Json::object();
};

// Binary mode keeps line ends as they are, so the size on disk is the length of the text. The
// temporary stream is closed at the end of the statement, so the content is written before the
// caller changes the file's time or reports it.
void write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Written a while ago, so that the folder's look does not wait for the file to settle.
void writeSettled(const std::filesystem::path& file, const std::string& text) {
  write(file, text);
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - 1h);
}

// Relative paths in the order of the state, with a suffix on changed files, so that one comparison
// covers order, path and the changed flag.
std::vector<std::string> offeredNames(const Json& folder) {
  std::vector<std::string> names;
  for (const Json& offer : folder["offers"]) {
    names.push_back(offer["path"].get<std::string>() +
                    (offer["changed"].get<bool>() ? " (geändert)" : ""));
  }
  return names;
}

class SourceServiceTest : public ::testing::Test {
 protected:
  SourceServiceTest() { pageFiles->attach(&window); }
  // PageFiles was given a plain pointer to the window, so the window is detached before the
  // members are destroyed.
  ~SourceServiceTest() override { pageFiles->attach(nullptr); }

  // Each call uses the same private file, so a second service started in one test finds what the
  // first one saved. The short times keep the tests quick. The safety look at 60 seconds lies
  // beyond the 20 seconds waitFor allows, so an awaited change has to be found through a notice or
  // one of the short looks.
  std::unique_ptr<SourceService> start() {
    return std::make_unique<SourceService>(SourceService::Settings{
        .file = data.path() / "sources.json",
        .pageFiles = pageFiles,
        .openFile =
            [this](const std::filesystem::path& file, std::optional<std::uint64_t> page) {
              std::lock_guard lock(openedMutex);
              opened.emplace_back(file, page);
              return success();
            },
        .settle = 50ms,
        .missingRecheck = 100ms,
        .safetyLook = 60s});
  }

  static Result<Json> call(const std::vector<Command>& commands, std::string_view name,
                           const Json& args = Json::object()) {
    return testing::callCommand(commands, name, args);
  }

  testing::TempFolder data;
  testing::TempFolder files;
  RecordingWindow window;
  std::shared_ptr<PageFiles> pageFiles = std::make_shared<PageFiles>();
  std::mutex openedMutex;
  std::vector<std::pair<std::filesystem::path, std::optional<std::uint64_t>>> opened;
};

// Follows one file through the three states present, changed and moved. The two failures differ in
// kind: a changed file is Refused, a missing one is NotFound.
TEST_F(SourceServiceTest, ADroppedFileOpensUntilItChangesOrMoves) {
  auto service = start();
  const auto commands = sourceCommands(*service);
  const auto plan = files.path() / "plan.pdf";
  // Ten ASCII letters, hence the size of 10 expected below.
  write(plan, "Lieferplan");
  pageFiles->reached({plan}, PageFiles::Route::Drop);

  const Json handed = call(commands, "sources:take_handed").value();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0]["name"], "plan.pdf");
  EXPECT_EQ(handed[0]["size"], 10);
  EXPECT_EQ(handed[0]["origin"], "drop");
  EXPECT_EQ(handed[0]["route"], "drop");
  // Taken once.
  EXPECT_TRUE(call(commands, "sources:take_handed").value().empty());
  const std::string source = handed[0]["source"];
  ASSERT_TRUE(
      call(commands, "sources:record_units", {{"source", source}, {"units", {"u1", "u2"}}}));

  // Each query also asks for a unit that was never recorded. Such a unit is left out of the answer
  // instead of getting a state of its own.
  const auto stateOf = [&](const char* unit) {
    const Json status = call(commands, "sources:status", {{"units", {unit, "fremd"}}}).value();
    EXPECT_FALSE(status.contains("fremd"));
    return status.contains(unit) ? status[unit]["state"].get<std::string>() : "";
  };
  EXPECT_EQ(stateOf("u1"), "present");
  // Opens through u2 while the states are asked for u1: both units were recorded for the same
  // source and lead to the same file. The page number must reach the callback unchanged.
  ASSERT_TRUE(call(commands, "sources:open", {{"unit", "u2"}, {"page", 3}}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, plan);
  EXPECT_EQ(opened[0].second, 3u);

  // Touched without a change: still the same file.
  std::filesystem::last_write_time(plan, std::filesystem::file_time_type::clock::now() + 1h);
  EXPECT_EQ(stateOf("u1"), "present");

  // Now the content differs as well as the time, so the file no longer counts as the one that was
  // ingested.
  write(plan, "Lieferplan, überarbeitet");
  EXPECT_EQ(stateOf("u1"), "changed");
  EXPECT_EQ(call(commands, "sources:open", {{"unit", "u1"}}).kind(), ErrorKind::Refused);

  std::filesystem::rename(plan, files.path() / "plan-alt.pdf");
  EXPECT_EQ(stateOf("u1"), "moved");
  EXPECT_EQ(call(commands, "sources:open", {{"unit", "u1"}}).kind(), ErrorKind::NotFound);
  // Still the one opening from before: neither failed call got as far as the callback.
  EXPECT_EQ(opened.size(), 1u);
}

// The script is present and unchanged, so its refusal can only come from the kind of file it is.
// The unknown unit and the invented source are NotFound instead, and the callback is never
// reached.
TEST_F(SourceServiceTest, OpensNoProgramAndNoUnitItDoesNotKnow) {
  auto service = start();
  const auto commands = sourceCommands(*service);
  const auto script = files.path() / "start.sh";
  write(script, "#!/bin/sh\n");
  pageFiles->reached({script}, PageFiles::Route::Chooser);
  const std::string source = call(commands, "sources:take_handed").value()[0]["source"];
  ASSERT_TRUE(call(commands, "sources:record_units", {{"source", source}, {"units", {"s1"}}}));

  const Result<Json> script_open = call(commands, "sources:open", {{"unit", "s1"}});
  EXPECT_EQ(script_open.kind(), ErrorKind::Refused) << script_open.error();
  EXPECT_EQ(call(commands, "sources:open", {{"unit", "nie-gesehen"}}).kind(), ErrorKind::NotFound);
  EXPECT_EQ(
      call(commands, "sources:record_units", {{"source", "ausgedacht"}, {"units", {"x"}}}).kind(),
      ErrorKind::NotFound);
  EXPECT_TRUE(opened.empty());
}

TEST_F(SourceServiceTest, RefusesListsThatAreNoIdsOrTooLong) {
  auto service = start();
  const auto commands = sourceCommands(*service);
  // One entry above the limit, the smallest list that has to be refused for its length.
  const Json tooMany(std::vector<std::string>(kMaxUnitsPerSourceFile + 1, "u"));
  // In order: numbers instead of ids, an empty id, an overlong id, too many ids, an object with a
  // path where an id belongs, and a bare string where a list belongs. The page names files by id,
  // so a path must not get through.
  const std::pair<const char*, Json> cases[] = {
      {"sources:status", {{"units", {1, 2}}}},
      {"sources:status", {{"units", {""}}}},
      {"sources:status", {{"units", {std::string(600, 'u')}}}},
      {"sources:status", {{"units", tooMany}}},
      {"sources:hand_over", {{"sources", {{{"path", "/etc/passwd"}}}}}},
      {"sources:record_units", {{"source", "s"}, {"units", "u1"}}},
  };
  for (const auto& [name, args] : cases) {
    const Result<Json> answer = call(commands, name, args);
    ASSERT_FALSE(answer) << name << " " << args;
    // The wording shows that the arguments themselves were turned down. A well-formed but unknown
    // id would give another answer, such as the NotFound in the test above.
    EXPECT_NE(answer.error().find("invalid args"), std::string::npos) << answer.error();
  }
}

TEST_F(SourceServiceTest, AWatchedFolderOffersNewAndChangedFilesOnce) {
  auto service = start();
  const auto commands = sourceCommands(*service);
  FolderStates states;
  service->follow(states.channel());
  const auto watched = files.path() / "Projekte";
  std::filesystem::create_directories(watched / "alt");
  writeSettled(watched / "bericht.txt", "Jede Lieferung wird geprüft.");
  writeSettled(watched / "alt" / "notiz.md", "Beschädigte Ware geht zurück.");
  // Lies in the folder but must never be offered: the state below lists two files, not three.
  writeSettled(watched / "programm.exe", "MZ");

  // Cancelled: nothing is watched.
  EXPECT_EQ(call(commands, "sources:add_folder").value(), Json(nullptr));
  window.folderToChoose = watched;
  const std::string folder = call(commands, "sources:add_folder").value();

  Json state = states.waitFor([](const Json& f) { return f["state"] == "watching"; });
  EXPECT_EQ(state["name"], "Projekte");
  // Offers are sorted by relative path, and the subfolder's file is listed with a forward slash,
  // so alt/notiz.md comes before bericht.txt.
  EXPECT_EQ(offeredNames(state), (std::vector<std::string>{"alt/notiz.md", "bericht.txt"}));
  EXPECT_EQ(state["newCount"], 2);
  EXPECT_EQ(state["changedCount"], 0);

  EXPECT_EQ(call(commands, "sources:take_offers", {{"folder", folder}}).value(), 2);
  ASSERT_EQ(window.handedOver().size(), 1u);
  const auto handedOver = window.handedOver()[0];
  EXPECT_EQ(handedOver.size(), 2u);
  // On their way to the page: offered still, but not handed over twice.
  EXPECT_EQ(call(commands, "sources:take_offers", {{"folder", folder}}).value(), 0);
  // Following with a null channel only reads the current state and adds no follower.
  EXPECT_EQ(service->follow(nullptr)["folders"][0]["offers"].size(), 2u);
  // Plays the page taking the files. From here on they are ingested, with the origin watched
  // because they came from a folder's offer.
  pageFiles->reached(handedOver, PageFiles::Route::HandedOver);
  const Json handed = call(commands, "sources:take_handed").value();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0]["origin"], "watched");
  EXPECT_EQ(handed[0]["route"], "handed");
  // The offers go with a later look on the service's thread. Waiting for that keeps the next files
  // from mixing with the old offers.
  states.waitFor([](const Json& f) { return f["offers"].empty(); });

  // Ingested and unchanged: not offered again. A new file and a changed one are.
  writeSettled(watched / "neu.pdf", "%PDF-1.4");
  write(watched / "bericht.txt", "Jede Lieferung wird zweimal geprüft.");
  // Thirty minutes ago is old enough to count as settled and differs from the hour-old time of the
  // first version. The file is therefore offered at once, as changed.
  std::filesystem::last_write_time(watched / "bericht.txt",
                                   std::filesystem::file_time_type::clock::now() - 30min);
  state = states.waitFor([](const Json& f) { return f["offers"].size() == 2; });
  EXPECT_EQ(offeredNames(state), (std::vector<std::string>{"bericht.txt (geändert)", "neu.pdf"}));
  EXPECT_EQ(state["newCount"], 1);
  EXPECT_EQ(state["changedCount"], 1);

  ASSERT_TRUE(call(commands, "sources:remove_folder", {{"folder", folder}}));
  EXPECT_TRUE(service->follow(nullptr)["folders"].empty());
  EXPECT_EQ(call(commands, "sources:take_offers", {{"folder", folder}}).kind(),
            ErrorKind::NotFound);
}

// A folder that is not found loses its watch, so its return is noticed by the repeated look every
// 100 ms and not by a notice from the system.
TEST_F(SourceServiceTest, AFolderThatGoesIsReportedAndWatchedAgainWhenBack) {
  auto service = start();
  FolderStates states;
  service->follow(states.channel());
  const auto watched = files.path() / "Eingang";
  std::filesystem::create_directories(watched);
  window.folderToChoose = watched;
  ASSERT_TRUE(testing::callCommand(sourceCommands(*service), "sources:add_folder"));
  states.waitFor([](const Json& f) { return f["state"] == "watching"; });

  const auto away = files.path() / "Eingang-alt";
  std::filesystem::rename(watched, away);
  states.waitFor([](const Json& f) { return f["state"] == "missing"; });
  // Written while the folder is away, so it can only be offered if the folder is really scanned
  // again after its return.
  writeSettled(away / "zurueck.txt", "Wieder da.");
  std::filesystem::rename(away, watched);
  const Json state = states.waitFor(
      [](const Json& f) { return f["state"] == "watching" && !f["offers"].empty(); });
  EXPECT_EQ(offeredNames(state), std::vector<std::string>{"zurueck.txt"});
}

// The first service lives in its own block and is destroyed before the second one starts on the
// same private file. In between, one file is edited and one removed, so the second service has to
// compare what it saved with what is on the disk now.
TEST_F(SourceServiceTest, KeepsFilesAndFoldersAcrossARestartAndHandsBackOnlyUnchangedFiles) {
  const auto watched = files.path() / "Ablage";
  std::filesystem::create_directories(watched);
  const auto kept = files.path() / "kept.txt";
  const auto edited = files.path() / "edited.txt";
  const auto gone = files.path() / "gone.txt";
  std::vector<std::string> sources;
  {
    auto service = start();
    const auto commands = sourceCommands(*service);
    window.folderToChoose = watched;
    ASSERT_TRUE(call(commands, "sources:add_folder"));
    // The text contains the file's path, so the three files differ in content and cannot be taken
    // for one another.
    for (const auto& file : {kept, edited, gone}) write(file, "Inhalt von " + file.string());
    pageFiles->reached({kept, edited, gone}, PageFiles::Route::Drop);
    const Json handed = call(commands, "sources:take_handed").value();
    for (const Json& entry : handed) sources.push_back(entry["source"]);
    ASSERT_TRUE(
        call(commands, "sources:record_units", {{"source", sources[0]}, {"units", {"k1"}}}));
    // Their digests are read on the service's thread; a status call waits behind them.
    ASSERT_TRUE(call(commands, "sources:status", {{"units", {"k1"}}}));
    service->beforeExit();
  }
  write(edited, "anders");
  std::filesystem::remove(gone);

  auto service = start();
  const auto commands = sourceCommands(*service);
  FolderStates states;
  service->follow(states.channel());
  EXPECT_EQ(states.waitFor([](const Json& f) { return f["state"] == "watching"; })["name"],
            "Ablage");
  EXPECT_EQ(call(commands, "sources:status", {{"units", {"k1"}}}).value()["k1"]["state"],
            "present");

  // The answers come back in the order asked, one per id, including the id that was never given
  // out. Only the unchanged file goes to the window.
  const Json answer =
      call(commands, "sources:hand_over", {{"sources", {sources[0], sources[1], sources[2], "x"}}})
          .value();
  std::vector<std::string> answered;
  for (const Json& entry : answer) answered.push_back(entry["state"]);
  EXPECT_EQ(answered, (std::vector<std::string>{"handed", "changed", "moved", "unknown"}));
  ASSERT_EQ(window.handedOver().size(), 1u);
  EXPECT_EQ(window.handedOver()[0], std::vector<std::filesystem::path>{kept});
  pageFiles->reached({kept}, PageFiles::Route::HandedOver);
  const Json handed = call(commands, "sources:take_handed").value();
  ASSERT_EQ(handed.size(), 1u);
  // The file handed back keeps the id it had before the restart, so units recorded for it still
  // lead to it.
  EXPECT_EQ(handed[0]["source"], sources[0]);
}

#ifndef _WIN32
// A data folder others may write is not trusted: nothing is read from it or written to
// it, and the watched folders say why they are not kept.
TEST_F(SourceServiceTest, KeepsNothingInAFolderOthersMayWrite) {
  // Gives everyone write access to the data folder, which is what makes the service refuse to use
  // it. The folder itself can still be added and watched; only keeping it across a restart fails.
  std::filesystem::permissions(data.path(), std::filesystem::perms::all);
  auto service = start();
  window.folderToChoose = files.path();
  ASSERT_TRUE(testing::callCommand(sourceCommands(*service), "sources:add_folder"));
  service->beforeExit();
  const Json state = service->follow(nullptr);
  ASSERT_TRUE(state.contains("notice")) << state;
  EXPECT_NE(state["notice"].get<std::string>().find(data.path().string()), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "sources.json"));
}
#endif

}  // namespace
}  // namespace orvalen
