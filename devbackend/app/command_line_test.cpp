/*
 * Runs parseCommandLine over tables of arguments and checks which values it reads, in both the
 * "--port 9000" and the "--port=0" form, what it leaves unset and how it words a refusal. An
 * accepted line is checked field by field, a refused one by its ErrorKind and its exact German
 * sentence. Because the sentences are compared whole, rewording one in the parser means changing
 * it here too.
 */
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
    const auto parsed = parseCommandLine(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed.value().port, c.port);
    // An empty string in the table stands for a data_dir that was not given. The two cannot be
    // mixed up, since an empty "--data=" is refused in the table of refusals below.
    EXPECT_EQ(parsed.value().data_dir.value_or("").string(), c.data_dir);
  }
}

TEST(CommandLine, ReadsTheUploadCeilingAndTheTokenQuestion) {
  // Unset, not 4096: a reader of the field can tell "not given" from a given number.
  EXPECT_FALSE(parseCommandLine({}).value().max_upload_mib);
  EXPECT_EQ(parseCommandLine({"--max-upload-mb=2048"}).value().max_upload_mib, 2048U);
  EXPECT_FALSE(parseCommandLine({}).value().show_token);
  const auto show = parseCommandLine({"--data", "d", "--show-token"});
  ASSERT_TRUE(show.ok()) << show.error();
  EXPECT_TRUE(show.value().show_token);
}

TEST(CommandLine, ReadsTheMemoryForReadingUploads) {
  const auto given = parseCommandLine({"--memory-mb", "512", "--file-memory-mb=256"});
  ASSERT_TRUE(given.ok()) << given.error();
  // Comparing the optional itself with a number also fails when it is unset.
  EXPECT_EQ(given.value().memory_mib, 512U);
  EXPECT_EQ(given.value().file_memory_mib, 256U);
  EXPECT_FALSE(parseCommandLine({}).value().memory_mib);
}

// The reason is what the person at the terminal reads.
TEST(CommandLine, RefusesWhatMakesNoSenseAndSaysWhy) {
  const std::string port = "--port braucht eine Zahl von 0 bis 65535.";
  // The limit in the row with 99999999999999 MiB would not fit into 64 bits once counted in bytes.
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--port"}, "--port braucht einen Wert."},
      {{"--port", "achtzig"}, port},
      {{"--port", "70000"}, port},
      {{"--port", "-1"}, port},
      {{"--port=80x"}, port},
      {{"--data"}, "--data braucht einen Wert."},
      {{"--data="}, "--data braucht ein Verzeichnis."},
      {{"--verbose"}, "Unbekannte Option: --verbose"},
      {{"8800"}, "Unbekannte Option: 8800"},
      {{"--max-upload-mb", "0"}, "--max-upload-mb braucht eine positive ganze Zahl (MiB)."},
      {{"--max-upload-mb", "-5"}, "--max-upload-mb braucht eine positive ganze Zahl (MiB)."},
      {{"--max-upload-mb=1G"}, "--max-upload-mb braucht eine positive ganze Zahl (MiB)."},
      {{"--max-upload-mb", "99999999999999"},
       "--max-upload-mb braucht eine positive ganze Zahl (MiB)."},
      {{"--show-token=ja"}, "Unbekannte Option: --show-token"},
      {{"--memory-mb", "0"}, "--memory-mb braucht eine positive ganze Zahl (MiB)."},
      {{"--file-memory-mb", "viel"}, "--file-memory-mb braucht eine positive ganze Zahl (MiB)."},
      {{"--memory-mb", "256", "--file-memory-mb", "512"},
       "--file-memory-mb darf nicht größer sein als --memory-mb."},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.args);
    // front() needs at least one argument, so a case with empty args cannot go into this table.
    ASSERT_FALSE(parsed.ok()) << c.args.front();
    EXPECT_EQ(parsed.kind(), orvalen::ErrorKind::InvalidArgument);
    EXPECT_EQ(parsed.error(), c.reason) << c.args.front();
  }
}

TEST(CommandLine, HelpIsRecognisedAlsoBeforeAWrongArgument) {
  EXPECT_TRUE(parseCommandLine({"--help"}).value().help);
  // "--verbose" alone is refused above; behind "-h" it no longer makes the parse fail.
  const auto first = parseCommandLine({"-h", "--verbose"});
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(first.value().help);

}

}  // namespace
}  // namespace sorterra
