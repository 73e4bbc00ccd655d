/*
 * Checks how settingsFolder picks its folder from XDG_CONFIG_HOME and HOME by running it against a
 * table of environment values. A scoped guard sets each variable for one table row and puts the
 * earlier value back when the row ends, so the rows do not affect one another.
 */
#include "platform/settings_folder.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace orvalen {
namespace {

// Sets (or, with nothing, unsets) an environment variable while it lives.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before setenv, which may overwrite or move the storage that getenv
    // points to. With none, saved_ stays empty and the destructor unsets the name.
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~EnvironmentVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  // Not copied: the name must outlive the guard, as the string literals here do.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(SettingsFolder, FollowsTheBaseDirectoryRules) {
  struct Case {
    std::optional<std::string> configHome, home;
    std::string expected;
  };
  const std::string userHome = getpwuid(getuid())->pw_dir;
  const Case cases[] = {
      {"/srv/konfig", "/home/jörg", "/srv/konfig/com.orvalen.studio"},
      {std::nullopt, "/home/jörg", "/home/jörg/.config/com.orvalen.studio"},
      // Empty and relative values are to be ignored.
      {"", "/home/jörg", "/home/jörg/.config/com.orvalen.studio"},
      {"konfig", "/home/jörg", "/home/jörg/.config/com.orvalen.studio"},
      {std::nullopt, std::nullopt, userHome + "/.config/com.orvalen.studio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configHome.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    EnvironmentVariable configHome("XDG_CONFIG_HOME", c.configHome);
    EnvironmentVariable home("HOME", c.home);
    const auto folder = settingsFolder("com.orvalen.studio");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder.value(), c.expected);
  }
}

}  // namespace
}  // namespace orvalen
