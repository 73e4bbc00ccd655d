/*
 * Sends calls through a real router, command table and permission table, with handlers that only
 * record what reaches them. The fixture fills the table, derives the permissions from it, and its
 * route helper hands back the one answer of a call. The tests then follow the router's order of
 * checks: origin, permission, lookup, arguments. A last test covers the command table alone.
 */
#include "shell/command_router.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvalen {
namespace {

// A table of commands that record their calls and answer with their name.
class CommandRouterTest : public ::testing::Test {
 protected:
  CommandRouterTest() {
    // Builds the handler for a name. The inner lambda copies the name, since the parameter is gone
    // by the time the command runs, and answers before it returns, which the route helper relies
    // on.
    const auto recording = [this](const std::string& name) {
      return [this, name](const Json& args, const CallContext&, const Responder& respond) {
        calls.push_back(name);
        lastArgs = args;
        respond(Json(name));
      };
    };
    table.add({"store:load",
               {required("path", ArgumentKind::Text)},
               Grant::MainWindow,
               recording("store:load")});
    table.add({"store:get", {}, Grant::MainWindow, recording("store:get")});
    table.add({"updater:install", {}, Grant::Nobody, recording("updater:install")});
    table.add(
        {"updater:download_and_install",
         {required("rid", ArgumentKind::WholeNumber), required("onEvent", ArgumentKind::Channel)},
         Grant::MainWindow,
         recording("updater:download_and_install")});
    table.add({"open_tunnel", {}, Grant::ApplicationPage, recording("open_tunnel")});
    // Derived only after the last add, so that the grants of all the commands above are in it. The
    // router was constructed before this body ran, but it holds references to both tables and
    // therefore sees them filled.
    permissions = table.permissions();
  }

  Result<Json> route(const std::string& name, bool local = true, const std::string& label = "main",
                     Json args = Json::object(), const CallContext& caller = {}) {
    std::optional<Result<Json>> answer;
    // The label serves as both window and webview label. The responder writes to a local variable,
    // so a command used here must answer before route returns; a later answer would write to a
    // variable that no longer exists.
    router.route(Invocation{name, std::move(args), label, label, local}, caller,
                 [&](Result<Json> r) { answer.emplace(std::move(r)); });
    EXPECT_TRUE(answer.has_value());
    return std::move(*answer);
  }

  CommandTable table;
  PermissionTable permissions;
  CommandRouter router{permissions, table};
  std::vector<std::string> calls;
  Json lastArgs;
};

TEST_F(CommandRouterTest, GrantedCommandRunsWithItsArguments) {
  const auto answer = route("store:load", true, "main", {{"path", "studio.json"}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), "store:load");
  EXPECT_EQ(lastArgs["path"], "studio.json");
}

TEST_F(CommandRouterTest, RefusalsNameTheCommand) {
  struct Case {
    const char* name;
    bool local;
    const char* label;
    Json args;
    const char* error;
  };
  // The wording shows which check refused. A name with a colon meets the permission table before
  // the lookup, so store:delete, which was never added, is "not allowed" and not "not found". The
  // misspelt open_tunel has no colon, skips that check and fails at the lookup. Argument refusals
  // name the command without its service, load for store:load. Empty braces make a null Json,
  // which the router replaces with an empty object, so path counts as missing.
  const Case cases[] = {
      {"window:set_title", true, "main", {}, "Command window:set_title not allowed by ACL"},
      {"store:load", true, "settings", {}, "Command store:load not allowed by ACL"},
      {"store:load", false, "main", {}, "Command store:load not allowed by ACL"},
      {"store:delete", true, "main", {}, "Command store:delete not allowed by ACL"},
      // A command of the table that no page is granted.
      {"updater:install", true, "main", {}, "Command updater:install not allowed by ACL"},
      {"open_tunel", true, "main", {}, "Command open_tunel not found"},
      // Host commands answer only the application's own pages.
      {"open_tunnel", false, "main", {}, "Command open_tunnel not allowed by ACL"},
      // The arguments are checked before the command runs.
      {"store:load",
       true,
       "main",
       {{"path", 7}},
       "invalid args `path` for command `load`: expected a string"},
      {"store:load",
       true,
       "main",
       {},
       "invalid args `path` for command `load`: the argument is missing"},
  };
  for (const Case& c : cases) {
    const auto answer = route(c.name, c.local, c.label, c.args);
    ASSERT_FALSE(answer.ok()) << c.name;
    EXPECT_EQ(answer.error(), c.error);
  }
  // None of the refused calls may have reached a handler, whatever text it was answered with.
  EXPECT_TRUE(calls.empty());
}

TEST_F(CommandRouterTest, HostCommandsRunWithoutAnyGrant) {
  // A name without a colon is not looked up in the permission table, so the window's label makes
  // no difference.
  const auto answer = route("open_tunnel", true, "any-window");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), "open_tunnel");
}

TEST_F(CommandRouterTest, NonObjectArgumentsReachCommandsAsAnEmptyObject) {
  ASSERT_TRUE(route("store:get", true, "main", Json::array({1, 2})).ok());
  // The member starts out as null, so an empty object here also proves that the handler ran.
  EXPECT_EQ(lastArgs, Json::object());
}

// The page waits on a channel's close before it lets go of the callback.
TEST_F(CommandRouterTest, ARefusedCallClosesItsChannels) {
  std::vector<std::uint64_t> closed;
  CallContext caller;
  // Stands in for the page's side of channels: an argument with an __orvalenChannel number becomes
  // a channel whose close callback notes its id, and anything else gives no channel.
  caller.openChannel = [&closed](const Json& argument) -> std::shared_ptr<EventChannel> {
    if (!argument.is_object() || !argument.contains("__orvalenChannel")) return nullptr;
    return std::make_shared<EventChannel>(
        argument["__orvalenChannel"].get<std::uint64_t>(),
        [](std::uint64_t, std::uint64_t, const Json&) {},
        [&closed](std::uint64_t id, std::uint64_t) { closed.push_back(id); });
  };
  // The text "eins" is no whole number, so the call is refused on rid although its onEvent channel
  // is valid.
  const auto answer = route("updater:download_and_install", true, "main",
                            {{"rid", "eins"}, {"onEvent", {{"__orvalenChannel", 9}}}}, caller);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(),
            "invalid args `rid` for command `download_and_install`: expected a whole number");
  // Exactly one entry: channel 9 has to be closed, and closed once only, even though the command
  // never ran.
  EXPECT_EQ(closed, std::vector<std::uint64_t>{9});
  EXPECT_TRUE(calls.empty());
}

TEST(CommandTable, ANameIsAddedOnce) {
  CommandTable table;
  table.add({"store:get", {}, Grant::MainWindow, {}});
  // The name alone decides, as the second entry differs in its grant. The handlers can stay empty
  // because neither command is run.
  EXPECT_DEATH(table.add({"store:get", {}, Grant::Nobody, {}}),
               "program fault: the command store:get is added twice");
}

}  // namespace
}  // namespace orvalen
