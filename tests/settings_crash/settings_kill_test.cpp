// Kills a process at random moments while it saves studio.json through the
// settings-store service, a few hundred times, and checks after every kill that the
// file is whole and holds either the record saved last or the one being saved.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "crash_record.hpp"
#include "killed_writer/kill_loop.hpp"
#include "settings/settings_store_file.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen::settings_crash {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;

TEST(SettingsFileUnderKill, HoldsTheOldOrTheNewRecordAfterEveryKill) {
  const testing::TempFolder temp;
  const fs::path folder = temp.path() / "com.orvalen.studio";
  testing::KillCounts counts;
  testing::runKillLoop(
      {.writer = SETTINGS_WRITER,
       .arguments = {folder.string()},
       .file = folder / "studio.json",
       .kills = kKills,
       // Up to 3 ms after the first completed save: the writer is saving all the time.
       .maxDelayMicroseconds = 3000,
       .check =
           [](const std::string& text, long saved, long saving, long& held) {
             const Json contents = Json::parse(text, nullptr, /*allow_exceptions=*/false);
             ASSERT_TRUE(contents.is_object()) << "not a JSON object:\n" << text;
             held = crashRecordNumber(contents.value("connection", Json()));
             ASSERT_TRUE(held == saved || held == saving)
                 << "holds record " << held << ", saved last " << saved << ", being saved "
                 << saving;
             // Whole, in the file's own layout: not cut short, nothing mixed in.
             ASSERT_EQ(text, storeFileText({{"connection", crashRecord(held)}}));
           }},
      counts);
  if (HasFatalFailure()) return;
  std::cout << "[          ] " << kKills << " kills: " << counts.insideAWrite
            << " inside the write of the temporary file; during a save the file held the old "
               "record "
            << counts.heldOld << " times, the new one " << counts.heldNew << " times\n";
  // Had no kill landed inside a save, the loop would have checked nothing.
  EXPECT_GT(counts.insideAWrite, 0);
}

}  // namespace
}  // namespace orvalen::settings_crash
