/*
 * Exercises the drafts commands end to end: JSON arguments go in through the commands, a
 * DraftsService works on a real file in a temporary folder, and the answers or the file itself are
 * checked. The fixture owns the folder, one service and the commands built on it. Many tests save,
 * restart the service and load again, so that what they compare has come from the disk and not
 * from the book held in memory. Others put a file or folder in place first and rely on the service
 * reading it only at its first call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "drafts/drafts_commands.hpp"
#include "drafts/drafts_file.hpp"
#include "testing/command_calls.hpp"
#include "testing/temp_folder.hpp"
#include "testing/unsafe_private_files.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// A draft with a single unit. The default text holds characters outside ASCII, so each round trip
// through the file also checks that they survive.
Json aDraft(const std::string& name, const std::string& text = "Größe ✓") {
  return {{"name", name},
          {"state", "ready"},
          {"units", Json::array({{{"id", "u1"}, {"text", text}, {"question", nullptr}}})}};
}

// A null `draft` asks for the removal of the item's draft; anything else replaces it.
Json change(const std::string& id, const Json& draft) {
  return {{"id", id}, {"draft", draft}};
}

// The commands on a drafts file in a folder that does not exist yet, through a service
// of their own; a new service reads the file anew, as the next start of the program does.
class DraftsTest : public ::testing::Test {
 protected:
  Result<Json> call(const std::string& name, const Json& args) {
    return testing::callCommand(commands_, name, args);
  }
  // The sign-in's fields and the changes lie side by side in one object, so `owner` is copied
  // before "changes" is added to it.
  Result<Json> save(const Json& owner, const std::vector<Json>& changes) {
    Json args = owner;
    args["changes"] = changes;
    return call("save_drafts", args);
  }
  // Every draft of the sign-in, page after page, as {id: draft}; also counts the pages.
  Json loadAll(const Json& owner, int* pages = nullptr) {
    // Collecting into an object makes comparisons independent of the order in which drafts arrive.
    Json all = Json::object();
    Json args = owner;
    for (int page = 1;; ++page) {
      const Result<Json> answer = call("load_drafts", args);
      EXPECT_TRUE(answer.ok()) << answer.error();
      // EXPECT_TRUE does not leave the function, so this return ends the paging; otherwise value()
      // would throw on a failed answer.
      if (!answer.ok()) return all;
      for (const Json& entry : answer.value().at("drafts")) all[entry.at("id")] = entry.at("draft");
      if (answer.value().at("next").is_null()) {
        if (pages != nullptr) *pages = page;
        return all;
      }
      // The answer's "next" goes back as "after", which makes the following call continue behind
      // this page. A null "next" marks the last page.
      args["after"] = answer.value().at("next");
    }
  }
  // The old service is destroyed before the new one is made, and the commands are rebuilt because
  // the earlier ones belong to the old service.
  void restart() {
    service_.reset();  // writes what it holds, as the program does at its end
    service_ = std::make_unique<DraftsService>(file_, "");
    commands_ = draftsCommands(*service_);
  }
  // The mask keeps the nine permission bits and drops the file type, so a private file gives 0600.
  // If stat fails, the zeroed struct gives 0.
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }
  // Puts any bytes where the drafts file belongs, past the service. The temporary stream closes at
  // the end of its statement, so the text is complete when this returns. A service that has
  // already read its book does not notice it.
  void writeRaw(const std::string& text) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }

  // Declared first and so destroyed last: the service may still write into the folder while it is
  // being destroyed.
  testing::TempFolder folder_;
  const fs::path file_ = folder_.path() / "data" / "com.orvalen.studio" / "drafts.json";
  std::unique_ptr<DraftsService> service_ = std::make_unique<DraftsService>(file_, "");
  std::vector<Command> commands_ = draftsCommands(*service_);
};

// Two accounts on the same backend; tests that need another backend change the port.
const Json kAnna = {{"backend", "http://127.0.0.1:8800"}, {"account", "anna@orvalen.de"}};
const Json kBen = {{"backend", "http://127.0.0.1:8800"}, {"account", "ben@orvalen.de"}};

TEST_F(DraftsTest, KeepsEachItemsDraftPerSignInPrivateToTheUser) {
  ASSERT_TRUE(save(kAnna, {change("f2_1", aDraft("b.pdf")), change("f1_1", aDraft("a.pdf"))}).ok());
  restart();
  EXPECT_EQ(loadAll(kAnna), Json({{"f1_1", aDraft("a.pdf")}, {"f2_1", aDraft("b.pdf")}}));
  // Another account, or the same account on another backend, sees nothing.
  EXPECT_EQ(loadAll(kBen), Json::object());
  EXPECT_EQ(loadAll({{"backend", "http://127.0.0.1:18800"}, {"account", "anna@orvalen.de"}}),
            Json::object());
  // Read and write for the owner alone, and for the folder also the right to enter it.
  EXPECT_EQ(mode(file_), 0600u);
  EXPECT_EQ(mode(file_.parent_path()), 0700u);
  // No temporary file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
            1);
}

// Both sign-ins share one file, so a save for one has to carry the other's drafts along unchanged.
// The second save for the first account mixes a replacement with a removal.
TEST_F(DraftsTest, AChangeTouchesOnlyItsItemsAndTheLastDraftTakesTheFileAlong) {
  ASSERT_TRUE(save(kAnna, {change("f1_1", aDraft("a.pdf")), change("f2_1", aDraft("b.pdf"))}).ok());
  ASSERT_TRUE(save(kBen, {change("f1_2", aDraft("c.pdf"))}).ok());
  ASSERT_TRUE(
      save(kAnna, {change("f1_1", aDraft("a.pdf", "geändert")), change("f2_1", nullptr)}).ok());
  restart();
  EXPECT_EQ(loadAll(kAnna), Json({{"f1_1", aDraft("a.pdf", "geändert")}}));
  EXPECT_EQ(loadAll(kBen), Json({{"f1_2", aDraft("c.pdf")}}));

  ASSERT_TRUE(call("remove_drafts", kBen).ok());
  // Removing what is not there is no failure.
  ASSERT_TRUE(save(kAnna, {change("f1_1", nullptr), change("f9_9", nullptr)}).ok());
  // With the other account's drafts removed and f1_1 taken out, no sign-in holds a draft, and the
  // file is gone rather than left empty.
  EXPECT_FALSE(fs::exists(file_));
  // The new service finds no file at all, which has to read as no drafts and not as a failure.
  restart();
  EXPECT_EQ(loadAll(kAnna), Json::object());
}

TEST_F(DraftsTest, HandsManyLargeDraftsOutInPagesBelowTheBridgesLimit) {
  std::vector<Json> changes;
  const std::string megabyte(1024 * 1024, 'x');
  // Each draft carries 1 MiB of text, and the page limit is 4 MiB. Four texts alone reach
  // 4,194,304 bytes, and their names and states push them over, so a page holds three: ten drafts
  // make pages of 3, 3, 3 and 1.
  for (int i = 0; i < 10; ++i) changes.push_back(change("f" + std::to_string(i), aDraft(megabyte)));
  ASSERT_TRUE(save(kAnna, changes).ok());
  restart();
  int pages = 0;
  const Json all = loadAll(kAnna, &pages);
  EXPECT_EQ(all.size(), 10u);
  for (const Json& entry : changes) EXPECT_EQ(all.at(entry.at("id")), entry.at("draft"));
  // Four of a megabyte fill a page of 4 MiB only with what they carry beside the text.
  EXPECT_EQ(pages, 4);
}

TEST_F(DraftsTest, ReadsTheEarlierFormOfAListPerSignInAsDraftsInItsOrder) {
  const std::string anna = draftsKey("http://127.0.0.1:8800", "anna@orvalen.de");
  Json earlier = Json::array();
  // Twelve entries reach two-digit numbers: if ids made from the positions were sorted as plain
  // text, the entry at 10 would come before the one at 2.
  for (int i = 0; i < 12; ++i) earlier.push_back(aDraft("d" + std::to_string(i) + ".pdf"));
  // Written before the first call, so the fixture's service reads this text without a restart.
  writeRaw(Json({{anna, earlier}}).dump());
  const Result<Json> page = call("load_drafts", kAnna);
  ASSERT_TRUE(page.ok()) << page.error();
  std::vector<std::string> names;
  for (const Json& entry : page.value().at("drafts")) names.push_back(entry.at("draft").at("name"));
  EXPECT_EQ(names, (std::vector<std::string>{"d0.pdf", "d1.pdf", "d2.pdf", "d3.pdf", "d4.pdf",
                                             "d5.pdf", "d6.pdf", "d7.pdf", "d8.pdf", "d9.pdf",
                                             "d10.pdf", "d11.pdf"}));
  // The next save keeps them, in the new form.
  const std::string first = page.value().at("drafts")[0].at("id");
  // Uses an id that the load handed out, so the ids given to list entries must still be valid in a
  // later save. Twelve drafts less this one leave eleven.
  ASSERT_TRUE(save(kAnna, {change(first, nullptr)}).ok());
  restart();
  EXPECT_EQ(loadAll(kAnna).size(), 11u);
}

TEST_F(DraftsTest, ADamagedOrOversizedFileReadsAsNoneAndTheNextSaveReplacesIt) {
  // Well-formed JSON whose text alone has the greatest size allowed, so the key and the quotes
  // around it take the file over the limit.
  const std::string oversized = "{\"" + draftsKey("http://127.0.0.1:8800", "anna@orvalen.de") +
                                "\":\"" + std::string(kMaxDraftsFileBytes, 'x') + "\"}";
  // In turn: JSON that breaks off, a list where an object belongs, nesting 2000 levels deep, and a
  // file over the size limit.
  for (const std::string& text :
       {std::string("{\"http://127.0.0.1:8800 anna@orvalen.de\": {\"f1\": [1, 2"),
        std::string("[1]"), std::string(2000, '[') + std::string(2000, ']'), oversized}) {
    writeRaw(text);
    // Drops the book held from the previous round, so the new text is read. The old service has no
    // write pending, since its last save was answered only after writing, and so the text stays as
    // it is.
    restart();
    // Only the start of the text goes into the message, because the oversized case runs to many
    // megabytes.
    EXPECT_EQ(loadAll(kAnna), Json::object()) << text.substr(0, 40);
    ASSERT_TRUE(save(kAnna, {change("f1_1", aDraft("a.pdf"))}).ok());
    restart();
    EXPECT_EQ(loadAll(kAnna), Json({{"f1_1", aDraft("a.pdf")}}));
  }
}

TEST_F(DraftsTest, AFileThatCannotBeUsedIsNeitherShownNorReplaced) {
  fs::create_directories(file_);  // a folder where the file belongs
  // Both calls run before the loop starts, on the same service. The failed load leaves no book
  // behind, so the save tries the file again and must not take it for an empty one.
  for (const Result<Json>& answer :
       {call("load_drafts", kAnna), save(kAnna, {change("f1_1", aDraft("a.pdf"))})}) {
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.kind(), ErrorKind::Refused) << answer.error();
  }
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(DraftsTest, DraftsTooLargeToKeepAreRefusedAndTheFileStays) {
  ASSERT_TRUE(save(kAnna, {change("f1_1", aDraft("a.pdf"))}).ok());
  // Two of these reach the limit by themselves, and the ids and the other fields take the sum over
  // it.
  const std::string half(kMaxDraftsFileBytes / 2, 'x');
  const Result<Json> refused =
      save(kAnna, {change("f1_1", nullptr), change("f2_1", aDraft(half)), change("f3_1", half)});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.kind(), ErrorKind::TooLarge);
  EXPECT_EQ(refused.error(), "Die Entwürfe sind zu groß zum Speichern (über 64 MB).");
  // None of the refused changes is kept, not even the removal, nor written by the next.
  EXPECT_EQ(loadAll(kAnna), Json({{"f1_1", aDraft("a.pdf")}}));
  // This save writes the whole book, so anything left in it from the refused changes would reach
  // the file here and show up after the restart.
  ASSERT_TRUE(save(kBen, {change("f1_2", aDraft("b.pdf"))}).ok());
  restart();
  EXPECT_EQ(loadAll(kAnna), Json({{"f1_1", aDraft("a.pdf")}}));
}

TEST_F(DraftsTest, RefusesAChangeWithoutAnItem) {
  // A change with no id, one with an empty id, and one that is not an object at all.
  for (const Json& changes : {Json::array({{{"draft", aDraft("a.pdf")}}}),
                              Json::array({change("", aDraft("a.pdf"))}), Json::array({7})}) {
    const Result<Json> refused = save(kAnna, changes.get<std::vector<Json>>());
    ASSERT_FALSE(refused.ok()) << changes;
    EXPECT_EQ(refused.kind(), ErrorKind::InvalidArgument);
  }
  // The refusal comes before any write, so not even an empty file is made.
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(DraftsTest, ReadsAndWritesOffTheCallersThread) {
  std::thread::id answeredOn;
  // Shared with the callback, so that the promise outlives set_value() even when the waiting test
  // has already gone on.
  auto answered = std::make_shared<std::promise<void>>();
  for (const Command& command : commands_) {
    if (command.name != "save_drafts") continue;
    Json args = kAnna;
    args["changes"] = Json::array({change("f1_1", aDraft("a.pdf"))});
    runCommand(command, args, {}, [&answeredOn, answered](Result<Json> result) {
      EXPECT_TRUE(result.ok());
      answeredOn = std::this_thread::get_id();
      answered->set_value();
    });
  }
  // The wait also makes the worker's write to `answeredOn` visible here, so the id needs no lock.
  answered->get_future().wait();
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

// Drafts that another user could swap are neither read nor overwritten: every call
// fails with the notice, and what was there stays.
TEST(DraftsFiles, AFileThatOthersCouldSwapIsRefusedWithItsNotice) {
  for (const testing::UnsafePrivateFile& unsafe : testing::unsafePrivateFiles()) {
    SCOPED_TRACE(unsafe.name);
    // A new folder for each case, so that one layout cannot affect the next.
    const testing::TempFolder root;
    const testing::UnsafeLayout at{root.path(),
                                   root.path() / "data" / "com.orvalen.studio" / "drafts.json"};
    if (!unsafe.prepare(at)) {
      // A case that this user may not set up is passed over; any other failure to set it up fails
      // the test.
      if (testing::mayNotLayOut()) continue;
      FAIL() << "cannot lay out the case as this user";
    }
    DraftsService service(at.file, "");
    const auto commands = draftsCommands(service);
    Json save = kAnna;
    save["changes"] = Json::array({change("f1_1", aDraft("a.pdf"))});
    // Each call has to be refused by itself: a failed read is not remembered, so the service looks
    // at the file again every time.
    for (const auto& [name, args] :
         {std::pair{"load_drafts", kAnna}, std::pair{"save_drafts", save},
          std::pair{"remove_drafts", kAnna}}) {
      const auto refused = testing::callCommand(commands, name, args);
      ASSERT_FALSE(refused.ok()) << name;
      EXPECT_EQ(refused.kind(), ErrorKind::Refused) << name;
      EXPECT_NE(refused.error().find(unsafe.notice), std::string::npos) << refused.error();
    }
    EXPECT_TRUE(unsafe.untouched(at));
  }
}

TEST_F(DraftsTest, WithoutADataFolderEveryCallFailsWithItsText) {
  service_ = std::make_unique<DraftsService>(fs::path(), "Der Datenordner ist unbekannt.");
  commands_ = draftsCommands(*service_);
  Json args = kAnna;
  // Even a save without changes must fail here, because the service asks for its book before it
  // looks at them.
  args["changes"] = Json::array();
  for (const char* name : {"load_drafts", "save_drafts", "remove_drafts"}) {
    const auto answer = call(name, args);
    ASSERT_FALSE(answer.ok()) << name;
    EXPECT_EQ(answer.error(), "Der Datenordner ist unbekannt.") << name;
  }
}

}  // namespace
}  // namespace orvalen
