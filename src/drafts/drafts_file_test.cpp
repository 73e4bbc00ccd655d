#include "drafts/drafts_file.hpp"
#include "drafts/drafts_commands.hpp"
#include "testing/command_calls.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_folder.hpp"
#include "testing/unsafe_private_files.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const Json kDraft = Json::array({{{"name", "bericht.pdf"},
                                  {"status", "ready"},
                                  {"units", Json::array({{{"id", "u1"}, {"text", "Größe ✓"}}})}}});

// The commands on a drafts file in a folder that does not exist yet.
class DraftsTest : public ::testing::Test {
 public:
  static Json withDrafts(Json args, const Json& drafts) {
    args["drafts"] = drafts;
    return args;
  }

 protected:
  Result<Json> call(const std::string& name, Json args) {
    return testing::callCommand(commands_, name, args);
  }
  static Json signIn(const char* backend, const char* account) {
    return {{"backend", backend}, {"account", account}};
  }
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }
  void writeRaw(const std::string& text) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }

  testing::TempFolder folder_;
  const fs::path file_ = folder_.path() / "data" / "com.orvalen.studio" / "drafts.json";
  std::vector<Command> commands_ = draftsCommands(file_);
};

const Json kAnna = {{"backend", "http://127.0.0.1:8800"}, {"account", "anna@orvalen.de"}};

TEST_F(DraftsTest, KeepsDraftsPerSignInPrivateToTheUser) {
  ASSERT_TRUE(call("save_drafts", withDrafts(kAnna, kDraft)).ok());
  EXPECT_EQ(call("load_drafts", kAnna).value(), kDraft);
  // Another account, or the same account on another backend, sees nothing.
  EXPECT_EQ(call("load_drafts", signIn("http://127.0.0.1:8800", "ben@orvalen.de")).value(),
            Json(nullptr));
  EXPECT_EQ(call("load_drafts", signIn("http://127.0.0.1:18800", "anna@orvalen.de")).value(),
            Json(nullptr));
  EXPECT_EQ(mode(file_), 0600u);
  EXPECT_EQ(mode(file_.parent_path()), 0700u);
  // No temporary file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
            1);
}

TEST_F(DraftsTest, RemovingTheLastSignInsDraftsRemovesTheFile) {
  const Json ben = signIn("http://127.0.0.1:8800", "ben@orvalen.de");
  ASSERT_TRUE(call("save_drafts", withDrafts(kAnna, kDraft)).ok());
  ASSERT_TRUE(call("save_drafts", withDrafts(ben, kDraft)).ok());
  ASSERT_TRUE(call("remove_drafts", kAnna).ok());
  EXPECT_EQ(call("load_drafts", kAnna).value(), Json(nullptr));
  EXPECT_EQ(call("load_drafts", ben).value(), kDraft);
  // An empty list counts as none.
  ASSERT_TRUE(call("save_drafts", withDrafts(ben, Json::array())).ok());
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(call("remove_drafts", ben).ok());
}

TEST_F(DraftsTest, ADamagedOrOversizedFileReadsAsNoneAndTheNextSaveReplacesIt) {
  const std::string oversized = "{\"" + draftsKey("http://127.0.0.1:8800", "anna@orvalen.de") +
                                "\":\"" + std::string(kMaxDraftsFileBytes, 'x') + "\"}";
  for (const std::string& text :
       {std::string("{\"http://127.0.0.1:8800 anna@orvalen.de\": [1, 2"), std::string("[1]"),
        std::string(2000, '[') + std::string(2000, ']'), oversized}) {
    writeRaw(text);
    EXPECT_EQ(call("load_drafts", kAnna).value(), Json(nullptr)) << text.substr(0, 40);
    ASSERT_TRUE(call("save_drafts", withDrafts(kAnna, kDraft)).ok());
    EXPECT_EQ(call("load_drafts", kAnna).value(), kDraft);
  }
}

TEST_F(DraftsTest, DraftsTooLargeToKeepAreRefusedAndTheFileStays) {
  ASSERT_TRUE(call("save_drafts", withDrafts(kAnna, kDraft)).ok());
  const Json huge = Json::array({std::string(kMaxDraftsFileBytes, 'x')});
  const auto refused = call("save_drafts", withDrafts(kAnna, huge));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Die Entwürfe sind zu groß zum Speichern (über 64 MB).");
  EXPECT_EQ(call("load_drafts", kAnna).value(), kDraft);
}

// Drafts that another user could swap are neither read nor overwritten: every call
// fails with the notice, and what was there stays.
TEST(DraftsFiles, AFileThatOthersCouldSwapIsRefusedWithItsNotice) {
  for (const testing::UnsafePrivateFile& unsafe : testing::unsafePrivateFiles()) {
    SCOPED_TRACE(unsafe.name);
    const testing::TempFolder root;
    const testing::UnsafeLayout at{root.path(),
                                   root.path() / "data" / "com.orvalen.studio" / "drafts.json"};
    if (!unsafe.prepare(at)) {
      if (testing::mayNotLayOut()) continue;
      FAIL() << "cannot lay out the case as this user";
    }
    const auto commands = draftsCommands(at.file);
    for (const auto& [name, args] :
         {std::pair{"load_drafts", kAnna},
          std::pair{"save_drafts", DraftsTest::withDrafts(kAnna, kDraft)},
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
  commands_ = draftsCommands({}, "Der Datenordner ist unbekannt.");
  for (const char* name : {"load_drafts", "save_drafts", "remove_drafts"}) {
    const auto answer = call(name, kAnna);
    ASSERT_FALSE(answer.ok()) << name;
    EXPECT_EQ(answer.error(), "Der Datenordner ist unbekannt.") << name;
  }
}

}  // namespace
}  // namespace orvalen
