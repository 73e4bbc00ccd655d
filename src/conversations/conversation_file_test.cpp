/*
 * Checks the stored conversations both through the commands, as the page reaches them, and through
 * the storage functions directly where a test needs its own size limit or path. The fixture gives
 * each test a fresh temporary folder, a ConversationFile with its worker thread, and the commands
 * bound to it. Most checks read the history back through "conversations:load" and compare ids, so
 * they also cover what loading filters out. The tests after the fixture's cover an unknown data
 * folder, the thread that answers, and files that must be refused.
 */
#include "conversations/conversation_file.hpp"
#include "conversations/conversation_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/command_calls.hpp"
#include "testing/temp_folder.hpp"
#include "testing/unsafe_private_files.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

// An exchange as the page might send it. Storage looks only at "id"; the other members just have
// to come back unchanged.
Json asked(const std::string& id, const std::string& answer = "Nach drei Tagen.") {
  return {{"id", id}, {"question", "Wie oft nachfassen?"}, {"answer", answer}};
}

// The arguments that each command needs; keep() adds its two further ones to a copy.
Json signIn(const char* backend, const char* account) {
  return {{"backend", backend}, {"account", account}};
}

const Json kAnna = signIn("http://127.0.0.1:8800", "anna@orvalen.de");

// The commands on a conversations file in a folder that does not exist yet.
class ConversationsTest : public ::testing::Test {
 protected:
  Result<Json> call(const std::string& name, Json args) {
    return testing::callCommand(commands_, name, args);
  }
  Result<Json> keep(Json args, const std::string& conversation, const Json& kept) {
    args["conversation"] = conversation;
    args["exchange"] = kept;
    return call("conversations:keep", args);
  }
  // The ids of the sign-in's history: conversation, then its exchanges.
  std::vector<std::vector<std::string>> ids(const Json& args) {
    // One row per conversation, oldest activity first: {"c1", "e1", "e2"} is conversation c1
    // holding e1 and then e2.
    std::vector<std::vector<std::string>> result;
    const Json history = call("conversations:load", args).value();
    for (const Json& conversation : history) {
      std::vector<std::string> row{conversation["id"].get<std::string>()};
      for (const Json& each : conversation["exchanges"]) row.push_back(each["id"]);
      result.push_back(row);
    }
    return result;
  }
  static unsigned mode(const fs::path& path) {
    // The mask leaves the permission bits alone, without the file type that st_mode also carries.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }
  // Goes past the storage functions to put down content they would not write themselves. The
  // folder has to be created here because no keep has done it yet.
  void writeRaw(const std::string& text) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }

  // The order of these members matters: each is built from the one before it. They go in reverse,
  // so the commands go before the ConversationFile they point to, and its worker has ended before
  // the temporary folder goes.
  testing::TempFolder folder_;
  const fs::path file_ = folder_.path() / "data" / "com.orvalen.studio" / "conversations.json";
  ConversationFile conversations_{file_, {}};
  std::vector<Command> commands_ = conversationCommands(conversations_);
};

TEST_F(ConversationsTest, KeepsExchangesPerSignInPrivateToTheUser) {
  ASSERT_TRUE(keep(kAnna, "c1", asked("e1")).ok());
  ASSERT_TRUE(keep(kAnna, "c1", asked("e2")).ok());
  const Json history = call("conversations:load", kAnna).value();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["exchanges"], Json::array({asked("e1"), asked("e2")}));
  // Another account, or the same account on another backend, sees nothing.
  EXPECT_EQ(call("conversations:load", signIn("http://127.0.0.1:8800", "ben@orvalen.de")).value(),
            Json::array());
  // Differs from the stored sign-in in the port alone, which is enough to make another key.
  EXPECT_EQ(call("conversations:load", signIn("http://127.0.0.1:18800", "anna@orvalen.de")).value(),
            Json::array());
  EXPECT_EQ(mode(file_), 0600u);
  EXPECT_EQ(mode(file_.parent_path()), 0700u);
  // Written whole at once: no temporary file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
            1);
}

// Also shows that a conversation's place follows its last keep, not its creation: c1 is taken out
// from before c2 and put back at the end.
TEST_F(ConversationsTest, AnExchangeKeptAgainIsReplacedAndItsConversationBecomesTheLatest) {
  ASSERT_TRUE(keep(kAnna, "c1", asked("e1", "")).ok());
  ASSERT_TRUE(keep(kAnna, "c2", asked("e2")).ok());
  // The streamed answer completed: the same exchange again, in the older conversation.
  ASSERT_TRUE(keep(kAnna, "c1", asked("e1", "Nach drei Tagen.")).ok());
  EXPECT_EQ(ids(kAnna), (std::vector<std::vector<std::string>>{{"c2", "e2"}, {"c1", "e1"}}));
  EXPECT_EQ(call("conversations:load", kAnna).value()[1]["exchanges"][0]["answer"],
            "Nach drei Tagen.");
}

TEST_F(ConversationsTest, DropsTheOldestExchangesFirstToStayWithinItsSize) {
  const std::string answer(300, 'x');
  // The size is measured as the limit counts it, as compact JSON. The ids in this test all have
  // two characters, so the exchanges e1 to e5 are equally large and the limit falls exactly on
  // three.
  const std::size_t size = asked("e0", answer).dump().size();
  // Room for three exchanges of this size.
  const std::string key = conversationKey(kAnna["backend"], kAnna["account"]);
  for (const char* id : {"e1", "e2"}) {
    // Called directly because the command offers no way to pass a limit. The key is the one the
    // command would form, so ids() below reads the same history.
    ASSERT_TRUE(keepExchange(file_, key, "alt", asked(id, answer), 3 * size).ok());
  }
  ASSERT_EQ(keepExchange(file_, key, "neu", asked("e3", answer), 3 * size).value(),
            (Json{{"dropped", Json::array()}}));
  // Four exchanges make 4 * size against a limit of 3 * size. Dropping e1, the first of the first
  // conversation, brings the total to exactly the limit, which is allowed.
  const Result<Json> fourth = keepExchange(file_, key, "neu", asked("e4", answer), 3 * size);
  EXPECT_EQ(fourth.value()["dropped"],
            Json::array({{{"conversation", "alt"}, {"exchange", "e1"}}}));
  const Result<Json> fifth = keepExchange(file_, key, "neu", asked("e5", answer), 3 * size);
  // The emptied conversation goes with its last exchange.
  EXPECT_EQ(fifth.value()["dropped"], Json::array({{{"conversation", "alt"}, {"exchange", "e2"}}}));
  EXPECT_EQ(ids(kAnna), (std::vector<std::vector<std::string>>{{"neu", "e3", "e4", "e5"}}));

  // One exchange larger than the whole history may be is refused, and nothing changes.
  const Result<Json> huge =
      keepExchange(file_, key, "neu", asked("e6", std::string(4 * size, 'y')), 3 * size);
  // The answer alone is 4 * size long, so the exchange is refused before the file is read, and
  // nothing is dropped to make room for it.
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.kind(), ErrorKind::TooLarge);
  EXPECT_EQ(ids(kAnna), (std::vector<std::vector<std::string>>{{"neu", "e3", "e4", "e5"}}));
}

TEST_F(ConversationsTest, ForgettingOneSignInKeepsTheOthersAndTheLastRemovesTheFile) {
  const Json ben = signIn("http://127.0.0.1:8800", "ben@orvalen.de");
  ASSERT_TRUE(keep(kAnna, "c1", asked("e1")).ok());
  ASSERT_TRUE(keep(ben, "c9", asked("e9")).ok());
  ASSERT_TRUE(call("conversations:forget", kAnna).ok());
  // The file still exists here, holding the other sign-in: a key that is not in it reads as an
  // empty history.
  EXPECT_EQ(call("conversations:load", kAnna).value(), Json::array());
  EXPECT_EQ(ids(ben), (std::vector<std::vector<std::string>>{{"c9", "e9"}}));
  ASSERT_TRUE(call("conversations:forget", ben).ok());
  EXPECT_FALSE(fs::exists(file_));
  // With the file gone there is nothing to remove, and forgetting still succeeds.
  EXPECT_TRUE(call("conversations:forget", ben).ok());
}

TEST_F(ConversationsTest, RefusesIdsThatAreNoIds) {
  // In turn: empty ids, characters outside the allowed set, 65 characters where 64 is the most,
  // and an id that is not text.
  for (const auto& [conversation, id] : std::vector<std::pair<std::string, Json>>{
           {"", "e1"},
           {"c1", ""},
           {"../c1", "e1"},
           {"c1", "e 1"},
           {std::string(65, 'c'), "e1"},
           {"c1", 7},
       }) {
    Json kept = asked("x");
    // Set afterwards, since asked() takes only text and one case needs a number.
    kept["id"] = id;
    const Result<Json> result = keep(kAnna, conversation, kept);
    ASSERT_FALSE(result.ok()) << conversation << " " << id;
    EXPECT_EQ(result.kind(), ErrorKind::InvalidArgument);
  }
  // The ids are checked before anything is read or written, so not even an empty file appears.
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ConversationsTest, ADamagedFileHoldsNoHistoryAndTheNextKeepReplacesIt) {
  const std::vector<std::string> files = {
      "{kein json", "[1, 2]",
      // A history of the wrong shape: what is not a conversation or an exchange goes.
      R"({"http://127.0.0.1:8800 anna@orvalen.de": [7, {"id": "c1", "exchanges": [{"id": "e1"}, "x", {"id": "../e"}]}, {"id": "c2"}]})"};
  for (const std::string& damaged : files) {
    writeRaw(damaged);
    const Json history = call("conversations:load", kAnna).value();
    // The first two contents give an empty list, so the loop below has nothing to check. The third
    // leaves c1 with e1 alone: 7 is no object, c2 has no exchanges, "x" is no object and "../e" is
    // no valid id.
    ASSERT_TRUE(history.is_array()) << damaged;
    for (const Json& conversation : history) {
      EXPECT_EQ(conversation["exchanges"], Json::array({{{"id", "e1"}}})) << damaged;
    }
  }
  // The third content is still in place. Its well-formed part survives the keep, which adds c3
  // after c1.
  ASSERT_TRUE(keep(kAnna, "c3", asked("e3")).ok());
  EXPECT_EQ(ids(kAnna), (std::vector<std::vector<std::string>>{{"c1", "e1"}, {"c3", "e3"}}));
}

TEST(ConversationsWithoutDataFolder, SayWhyTheyCannotBeKept) {
  ConversationFile unknown{{}, "Der Ordner für Anwendungsdaten ist unbekannt."};
  const std::vector<Command> commands = conversationCommands(unknown);
  // "conversations:keep" is left out because it requires more arguments than the sign-in.
  for (const char* name : {"conversations:load", "conversations:forget"}) {
    const Result<Json> result = testing::callCommand(commands, name, kAnna);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Der Ordner für Anwendungsdaten ist unbekannt.");
  }
}

TEST(ConversationCommands, AnswerOffTheCallersThread) {
  testing::TempFolder folder;
  ConversationFile file{folder.path() / "conversations.json", {}};
  const std::vector<Command> commands = conversationCommands(file);
  std::thread::id answeredOn;
  for (const Command& command : commands) {
    if (command.name != "conversations:load") continue;
    std::promise<void> answered;
    runCommand(command, kAnna, {}, [&](Result<Json>) {
      answeredOn = std::this_thread::get_id();
      answered.set_value();
    });
    // Waiting here keeps the locals that the callback refers to alive until it has run, and makes
    // answeredOn ready to read.
    answered.get_future().wait();
  }
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

// Kept as the drafts are: a file that another user could swap is not overwritten.
TEST(ConversationFiles, AFileThatOthersCouldSwapIsNotOverwritten) {
  // Each case gets a root of its own, so no layout is affected by the one before.
  for (const testing::UnsafePrivateFile& unsafe : testing::unsafePrivateFiles()) {
    SCOPED_TRACE(unsafe.name);
    const testing::TempFolder root;
    const testing::UnsafeLayout at{root.path(),
                                   root.path() / "data" / "com.orvalen.studio" / "verlauf.json"};
    if (!unsafe.prepare(at)) {
      // Some layouts need rights this user may lack; such a case is passed over, while any other
      // failure to prepare fails the test.
      if (testing::mayNotLayOut()) continue;
      FAIL() << "cannot lay out the case as this user";
    }
    const auto refused = keepExchange(at.file, "schluessel", "u1", asked("f1"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), ErrorKind::Refused);
    EXPECT_NE(refused.error().find(unsafe.notice), std::string::npos) << refused.error();
    // Nor is it read as holding no history.
    const auto read = loadHistory(at.file, "schluessel");
    ASSERT_FALSE(read.ok()) << read.value();
    EXPECT_EQ(read.kind(), ErrorKind::Refused);
    EXPECT_NE(read.error().find(unsafe.notice), std::string::npos) << read.error();
    // Checked after both calls, so neither the refused keep nor the load may have changed the
    // layout.
    EXPECT_TRUE(unsafe.untouched(at));
  }
}

}  // namespace
}  // namespace orvalen
