/*
 * Checks the application's assembled command table from three sides: which calls it permits,
 * whether the typed declaration kept in the page's sources matches it, and which commands the
 * generated service script offers. A fixture builds the table from services that work in a
 * temporary folder, with callbacks that only report success. One test stands apart and fills a
 * small permission table by hand. The declaration test can also rewrite the file it compares.
 */
#include "app/application_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "shell/page_declaration.hpp"
#include "shell/page_scripts.hpp"
#include "testing/counting_application.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

// A secret store that holds nothing: reading succeeds with an empty optional, which means no
// secret rather than a failure. Writing and removing report success and change nothing, so a read
// after a write still finds no secret.
class NoSecrets final : public SecretStore {
 public:
  Result<std::optional<std::string>> read() override { return std::optional<std::string>(); }
  Result<Done> write(const std::string&) override { return Done{}; }
  Result<Done> remove() override { return Done{}; }
};

// The application's table as the start sequence builds it.
class ApplicationCommandsTest : public ::testing::Test {
 protected:
  // The members below are already constructed when this body runs, so the references handed over
  // are valid. The designated initialisers have to follow the declaration order of
  // ApplicationParts.
  ApplicationCommandsTest() {
    addApplicationCommands(commands, {.opener = opener,
                                      .store = store,
                                      .application = application,
                                      .updater = updater,
                                      .credential = credential,
                                      .tunnel = tunnel,
                                      .sources = sources,
                                      .drafts = drafts,
                                      .conversations = conversations,
                                      .downloads = downloads});
  }

  // Members are constructed in this order and destroyed in reverse. The folder comes first because
  // several services take their paths from it, and the application comes before the updater that
  // refers to it.
  testing::TempFolder folder;
  testing::CountingApplication application;
  ExternalOpener opener{[](const std::string&) { return success(); }};
  StoreService store{folder.path()};
  UpdaterService updater{application, UpdaterSettings{}};
  CredentialService credential{std::make_unique<NoSecrets>()};
  TunnelState tunnel;
  SourceService sources{{.file = folder.path() / "sources.json",
                         .pageFiles = std::make_shared<PageFiles>(),
                         .openFile = [](const std::filesystem::path&,
                                        std::optional<std::uint64_t>) { return success(); }}};
  DraftsService drafts{folder.path() / "drafts.json", {}};
  ConversationFile conversations{folder.path() / "conversations.json", {}};
  // The folder is supplied through a callback that captures the fixture, so it is looked up when
  // the callback runs, not when the saver is built.
  DownloadSaver downloads{[this]() -> Result<std::filesystem::path> { return folder.path(); },
                          [](const std::string&) { return success(); }};
  // Declared last, so the table is destroyed before the services its commands were built on.
  CommandTable commands;
};

TEST_F(ApplicationCommandsTest, GrantThePageCommandsToMainAndLocalContentOnly) {
  const PermissionTable table = commands.permissions();
  struct Case {
    const char* service;
    const char* command;
    ExecutionContext context;
    const char* window;
    bool allowed;
  };
  const auto local = ExecutionContext::Local;
  const auto remote = ExecutionContext::Remote;
  // Many refused rows differ from a permitted one in a single field, which shows what caused the
  // refusal: "sources open" fails once for the window "other" and once for the remote context.
  // Rows such as "store clear" use the main window and local content, so there the command itself
  // is what is not granted.
  const Case cases[] = {
      {"store", "load", local, "main", true},
      {"store", "get", local, "main", true},
      {"store", "set", local, "main", true},
      {"store", "save", local, "main", true},
      {"credential", "read", local, "main", true},
      {"credential", "write", local, "main", true},
      {"credential", "remove", local, "main", true},
      {"credential", "keeping", local, "main", true},
      {"store", "read_with_token", local, "main", true},
      {"store", "read_with_token", local, "other", false},
      {"updater", "check", local, "main", true},
      {"updater", "download_and_install", local, "main", true},
      {"process", "restart", local, "main", true},
      {"process", "exit", local, "main", true},
      // The two halves of download_and_install are commands, but no page's.
      {"updater", "download", local, "main", false},
      {"updater", "install", local, "main", false},
      {"shell", "open", local, "main", true},
      {"sources", "open", local, "main", true},
      {"sources", "take_handed", local, "main", true},
      {"sources", "add_folder", local, "main", true},
      {"sources", "take_offers", local, "main", true},
      {"sources", "open", local, "other", false},
      {"sources", "open", remote, "main", false},
      {"conversations", "load", local, "main", true},
      {"conversations", "keep", local, "main", true},
      {"conversations", "forget", local, "main", true},
      {"conversations", "load", local, "other", false},
      {"conversations", "keep", remote, "main", false},
      {"downloads", "begin", local, "main", true},
      {"downloads", "append", local, "main", true},
      {"downloads", "finish", local, "main", true},
      {"downloads", "cancel", local, "main", true},
      {"downloads", "open_folder", local, "main", true},
      {"downloads", "finish", local, "other", false},
      {"downloads", "open_folder", remote, "main", false},
      {"store", "load", local, "other", false},
      {"store", "load", remote, "main", false},
      {"store", "clear", local, "main", false},
      {"window", "set_title", local, "main", false},
      {"shell", "execute", local, "main", false},
      {"shell", "spawn", local, "main", false},
      {"webview", "create_webview_window", local, "main", false},
  };
  for (const Case& c : cases) {
    // The web-view label stays empty, so the rows vary only the window label. EXPECT rather than
    // ASSERT lets the loop go on after a mismatch and report every wrong row.
    EXPECT_EQ(table.allows(c.service, c.command, c.context, c.window, ""), c.allowed)
        << c.service << ":" << c.command << " from " << c.window;
  }
}

TEST(PermissionTable, WebviewPatternsGrantToo) {
  PermissionTable table;
  // The window patterns are empty, so the label "x" cannot earn the grant and only the web-view
  // pattern can. In "panel-1" the star takes the "1"; "main" lacks the prefix and is refused.
  table.grant({"store", "load", ExecutionContext::Local}, {{}, {"panel-*"}});
  EXPECT_TRUE(table.allows("store", "load", ExecutionContext::Local, "x", "panel-1"));
  EXPECT_FALSE(table.allows("store", "load", ExecutionContext::Local, "x", "main"));
}

// The page's typed declaration of the commands is generated from this table and kept
// in the page's sources; `make commands` writes it anew.
TEST_F(ApplicationCommandsTest, ThePageDeclarationIsCurrent) {
  const std::filesystem::path file =
      std::filesystem::path(ORVALEN_SOURCE_DIR) / "client/host/commands.generated.ts";
  const std::string expected = pageCommandDeclaration(commands);
  // The variable only has to be set; even an empty value triggers the rewrite. The stream is a
  // temporary that closes at the end of the statement, so the new text is on disk before it is
  // read back below.
  if (std::getenv("ORVALEN_WRITE_PAGE_DECLARATION") != nullptr) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << expected;
  }
  // Binary mode keeps line endings as stored, so the comparison is byte for byte. A file that
  // cannot be opened leaves the text empty and shows up as a mismatch.
  std::ifstream in(file, std::ios::binary);
  std::stringstream stored;
  stored << in.rdbuf();
  EXPECT_EQ(stored.str(), expected) << file << " is out of date: run `make commands`";
}

// The global service object offers exactly the granted service commands.
TEST_F(ApplicationCommandsTest, TheServiceObjectOffersTheGrantedCommands) {
  const std::string script = serviceApiScript(commands, page_scripts::kServiceApiScript);
  EXPECT_NE(script.find(R"(["store:load",[]])"), std::string::npos);
  EXPECT_NE(script.find(R"(["updater:download_and_install",["onEvent"]])"), std::string::npos);
  // The closing quote matters: without it, "updater:download" would also be found inside
  // "updater:download_and_install", which has to be present. The name open_tunnel is searched
  // without quotes, so it may not occur anywhere in the script.
  for (const char* absent : {"\"updater:install\"", "\"updater:download\"", "open_tunnel"}) {
    EXPECT_EQ(script.find(absent), std::string::npos) << absent;
  }
}

}  // namespace
}  // namespace orvalen
