/*
 * Checks settingsFolder against the real profile of the user who runs the test, so APPDATA must
 * name an existing directory.
 */
#include "platform/settings_folder.hpp"

#include <gtest/gtest.h>

#include "testing/win32/windows_test_support.hpp"

namespace orvalen {
namespace {

namespace fs = std::filesystem;

TEST(WindowsSettingsFolder, IsTheIdentifiersFolderInTheRoamingApplicationData) {
  // The roaming folder is also what APPDATA names.
  std::wstring appData(32768, L'\0');
  // The returned length excludes the terminating null; it is 0 when the variable is unset, which
  // the next assertion catches.
  appData.resize(GetEnvironmentVariableW(L"APPDATA", appData.data(), 32768));
  ASSERT_FALSE(appData.empty());
  ASSERT_TRUE(fs::is_directory(appData));

  const auto folder = settingsFolder("com.orvalen.studio");
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_TRUE(fs::equivalent(folder.value().parent_path(), appData)) << folder.value();
  EXPECT_EQ(folder.value().filename(), "com.orvalen.studio");
}

}  // namespace
}  // namespace orvalen
