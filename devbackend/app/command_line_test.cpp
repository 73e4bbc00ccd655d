#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorterra {
namespace {

TEST(CommandLine, ReadsPortAndDataFolder) {
  const struct {
    std::vector<std::string> args;
    int port;
    std::string data_dir;
  } cases[] = {
      {{}, 8800, ""},
      {{"--port", "9000"}, 9000, ""},
      {{"--port=0"}, 0, ""},
      {{"--data", "/srv/wissen", "--port", "8801"}, 8801, "/srv/wissen"},
      {{"--data=./daten"}, 8800, "./daten"},
      {{"--max-upload-mb", "100", "--port=1"}, 1, ""},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = parseCommandLine(c.args);
    EXPECT_FALSE(parsed.error) << *parsed.error;
    EXPECT_EQ(parsed.port, c.port);
    EXPECT_EQ(parsed.data_dir.value_or("").string(), c.data_dir);
  }
}

TEST(CommandLine, ReadsTheUploadCeilingAndTheTokenQuestion) {
  EXPECT_FALSE(parseCommandLine({}).max_upload_mib);
  EXPECT_EQ(parseCommandLine({"--max-upload-mb=2048"}).max_upload_mib, 2048U);
  EXPECT_FALSE(parseCommandLine({}).show_token);
  const CommandLine show = parseCommandLine({"--data", "d", "--show-token"});
  EXPECT_TRUE(show.show_token);
  EXPECT_FALSE(show.error);
}

TEST(CommandLine, ReadsTheMemoryForReadingUploads) {
  const CommandLine given = parseCommandLine({"--memory-mb", "512", "--file-memory-mb=256"});
  EXPECT_FALSE(given.error);
  EXPECT_EQ(given.memory_mib, 512U);
  EXPECT_EQ(given.file_memory_mib, 256U);
  EXPECT_FALSE(parseCommandLine({}).memory_mib);
}

TEST(CommandLine, RefusesWhatMakesNoSense) {
  const std::vector<std::vector<std::string>> cases = {
      {"--port"},
      {"--port", "achtzig"},
      {"--port", "70000"},
      {"--port", "-1"},
      {"--port=80x"},
      {"--data"},
      {"--data="},
      {"--verbose"},
      {"8800"},
      {"--max-upload-mb", "0"},
      {"--max-upload-mb", "-5"},
      {"--max-upload-mb=1G"},
      {"--max-upload-mb", "99999999999999"},
      {"--show-token=ja"},
      {"--memory-mb", "0"},
      {"--file-memory-mb", "viel"},
      {"--memory-mb", "256", "--file-memory-mb", "512"},
  };
  for (const auto& args : cases) {
    EXPECT_TRUE(parseCommandLine(args).error) << args.front();
  }
}

TEST(CommandLine, HelpIsRecognised) {
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

}  // namespace
}  // namespace sorterra
