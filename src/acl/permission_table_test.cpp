#include "acl/permission_table.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(GlobMatches, Patterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},   {"main", "main2", false}, {"main", "", false},
      {"*", "", true},          {"*", "anything", true},  {"ma*", "main", true},
      {"*in", "main", true},    {"m?in", "main", true},   {"m?in", "mn", false},
      {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false}, {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

TEST(ApplicationPermissionTable, GrantsThePageCommandsToMainAndLocalContentOnly) {
  const PermissionTable table = applicationPermissionTable();
  struct Case {
    const char* service;
    const char* command;
    ExecutionContext context;
    const char* window;
    bool allowed;
  };
  const auto local = ExecutionContext::Local;
  const auto remote = ExecutionContext::Remote;
  const Case cases[] = {
      {"store", "load", local, "main", true},
      {"store", "get", local, "main", true},
      {"store", "set", local, "main", true},
      {"store", "save", local, "main", true},
      {"credential", "read", local, "main", true},
      {"credential", "write", local, "main", true},
      {"credential", "remove", local, "main", true},
      {"updater", "check", local, "main", true},
      {"updater", "download_and_install", local, "main", true},
      {"process", "restart", local, "main", true},
      {"shell", "open", local, "main", true},
      {"store", "load", local, "other", false},
      {"store", "load", remote, "main", false},
      {"store", "clear", local, "main", false},
      {"window", "set_title", local, "main", false},
      {"shell", "execute", local, "main", false},
      {"shell", "spawn", local, "main", false},
      {"webview", "create_webview_window", local, "main", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.allows(c.service, c.command, c.context, c.window, ""), c.allowed)
        << c.service << ":" << c.command << " from " << c.window;
  }
}

TEST(PermissionTable, WebviewPatternsGrantToo) {
  PermissionTable table;
  table.grant({"store", "load", ExecutionContext::Local}, {{}, {"panel-*"}});
  EXPECT_TRUE(table.allows("store", "load", ExecutionContext::Local, "x", "panel-1"));
  EXPECT_FALSE(table.allows("store", "load", ExecutionContext::Local, "x", "main"));
}

}  // namespace
}  // namespace orvalen
