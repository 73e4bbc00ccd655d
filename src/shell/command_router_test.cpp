#include "shell/command_router.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvalen {
namespace {

// Records the calls it gets and answers each with its command name.
class EchoService final : public Service {
 public:
  explicit EchoService(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  void call(std::string_view command, const Json& args, const CallContext&,
            Responder respond) override {
    calls.emplace_back(command);
    lastArgs = args;
    respond(Json(std::string(command)));
  }
  std::vector<std::string> calls;
  Json lastArgs;

 private:
  std::string name_;
};

class CommandRouterTest : public ::testing::Test {
 protected:
  CommandRouterTest() {
    store = &static_cast<EchoService&>(services.add(std::make_unique<EchoService>("store")));
    window = &static_cast<EchoService&>(services.add(std::make_unique<EchoService>("window")));
    host.add("open_tunnel", [](const Json&) { return Result<Json>(Json(nullptr)); });
  }

  Result<Json> route(const std::string& name, bool local = true, const std::string& label = "main",
                     Json args = Json::object()) {
    std::optional<Result<Json>> answer;
    router.route(Invocation{name, std::move(args), label, label, local}, CallContext{},
                 [&](Result<Json> r) { answer.emplace(std::move(r)); });
    EXPECT_TRUE(answer.has_value());
    return std::move(*answer);
  }

  PermissionTable permissions = applicationPermissionTable();
  HostCommandDispatcher host;
  ServiceRegistry services;
  EchoService* store = nullptr;
  EchoService* window = nullptr;
  CommandRouter router{permissions, host, services};
};

TEST_F(CommandRouterTest, GrantedServiceCommandReachesTheService) {
  const auto answer = route("store:load", true, "main", {{"path", "studio.json"}});
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), "load");
  EXPECT_EQ(store->lastArgs["path"], "studio.json");
}

TEST_F(CommandRouterTest, RefusalsNameTheCommand) {
  struct Case {
    const char* name;
    bool local;
    const char* label;
    const char* error;
  };
  const Case cases[] = {
      {"window:set_title", true, "main", "Command window:set_title not allowed by ACL"},
      {"store:load", true, "settings", "Command store:load not allowed by ACL"},
      {"store:load", false, "main", "Command store:load not allowed by ACL"},
      {"store:delete", true, "main", "Command store:delete not allowed by ACL"},
      {"open_tunel", true, "main", "Command open_tunel not found"},
      // Host commands answer only the application's own pages.
      {"open_tunnel", false, "main", "Command open_tunnel not allowed by ACL"},
      // Granted but no such service registered.
      {"updater:check", true, "main", "Command updater:check not found"},
  };
  for (const Case& c : cases) {
    const auto answer = route(c.name, c.local, c.label);
    ASSERT_FALSE(answer.ok()) << c.name;
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_TRUE(store->calls.empty());
  EXPECT_TRUE(window->calls.empty());
}

TEST_F(CommandRouterTest, HostCommandsRunWithoutAnyGrant) {
  const auto answer = route("open_tunnel");
  ASSERT_TRUE(answer.ok());
  EXPECT_TRUE(answer.value().is_null());
}

TEST_F(CommandRouterTest, NonObjectArgumentsReachServicesAsAnEmptyObject) {
  ASSERT_TRUE(route("store:get", true, "main", Json::array({1, 2})).ok());
  EXPECT_EQ(store->lastArgs, Json::object());
}

}  // namespace
}  // namespace orvalen
