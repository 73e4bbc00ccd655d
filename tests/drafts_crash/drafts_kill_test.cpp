// Kills a process at random moments while it saves review drafts through the drafts
// service, a few hundred times, and checks after every kill that the file is whole and
// holds the drafts as they stood after the save completed last or after the one under
// way, never a part of one.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "drafts/drafts_file.hpp"
#include "drafts_record.hpp"
#include "killed_writer/kill_loop.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen::drafts_crash {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;

TEST(DraftsFileUnderKill, HoldsTheDraftsOfTheLastOrTheNextSaveAfterEveryKill) {
  const testing::TempFolder temp;
  const fs::path file = temp.path() / "com.orvalen.studio" / "drafts.json";
  const std::string key = draftsKey(kBackend, kAccount);
  testing::KillCounts counts;
  testing::runKillLoop(
      {.writer = DRAFTS_WRITER,
       .arguments = {file.string()},
       .file = file,
       .kills = kKills,
       // Up to 5 ms after the first completed save: the writer is saving all the time.
       .maxDelayMicroseconds = 5000,
       .check =
           [&](const std::string& text, long saved, long saving, long& held) {
             const Json contents = Json::parse(text, nullptr, /*allow_exceptions=*/false);
             ASSERT_TRUE(contents.is_object()) << "not a JSON object: " << text.substr(0, 200);
             ASSERT_EQ(contents.size(), 1u);
             const Json& drafts = contents.value(key, Json());
             held = drafts == draftsAfter(saving)  ? saving
                    : drafts == draftsAfter(saved) ? saved
                                                   : -2;
             ASSERT_NE(held, -2) << "holds neither the drafts after save " << saved
                                 << " nor those after save " << saving;
           }},
      counts);
  if (HasFatalFailure()) return;
  std::cout << "[          ] " << kKills << " kills: " << counts.insideAWrite
            << " inside the write of the temporary file; during a save the file held the "
               "drafts before it "
            << counts.heldOld << " times, those after it " << counts.heldNew << " times\n";
  // Had no kill landed inside a write, the loop would have checked nothing.
  EXPECT_GT(counts.insideAWrite, 0);
}

}  // namespace
}  // namespace orvalen::drafts_crash
