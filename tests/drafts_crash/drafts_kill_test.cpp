// Kills a process at random moments while it saves review drafts through the drafts
// service, a few hundred times, and checks after every kill that the file is whole and
// holds the drafts as they stood after the save completed last or after the one under
// way, never a part of one.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "drafts/drafts_file.hpp"
#include "drafts_record.hpp"
#include "killed_writer/killed_writer.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen::drafts_crash {
namespace {

namespace fs = std::filesystem;
using testing::KilledWriter;

constexpr int kKills = 200;

TEST(DraftsFileUnderKill, HoldsTheDraftsOfTheLastOrTheNextSaveAfterEveryKill) {
  const testing::TempFolder temp;
  const fs::path folder = temp.path() / "com.orvalen.studio";
  const fs::path file = folder / "drafts.json";
  const std::string key = draftsKey(kBackend, kAccount);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to 5 ms after the first completed save: the writer is saving all the time.
  std::uniform_int_distribution<int> delayMicroseconds(0, 5000);

  long inFile = -1;   // the last save the file holds; none before the first
  int leftovers = 0;  // temporary files left by killed writes
  int insideAWrite = 0, heldOld = 0, heldNew = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    KilledWriter writer(DRAFTS_WRITER, {file.string()});

    // The next start reads what the file holds, and saves on from there.
    const auto loaded = writer.line();
    ASSERT_TRUE(loaded) << "the writer did not start";
    ASSERT_EQ(*loaded, "loaded " + std::to_string(inFile));
    std::vector<std::string> lines;
    for (;;) {
      const auto next = writer.line();
      ASSERT_TRUE(next) << "the writer never completed a save";
      lines.push_back(*next);
      if (next->starts_with("saved ")) break;
    }

    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    writer.killNow();
    while (const auto rest = writer.line()) lines.push_back(*rest);

    long saving = -1, saved = -1;
    for (const std::string& line : lines) {
      const auto step = testing::parseWriterStep(line);
      ASSERT_TRUE(step && (step->what == "saving" || step->what == "saved")) << line;
      (step->what == "saving" ? saving : saved) = step->number;
    }

    const auto text = testing::readWholeFile(file);
    ASSERT_TRUE(text) << "drafts.json is missing";
    const Json contents = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(contents.is_object()) << "not a JSON object: " << text->substr(0, 200);
    ASSERT_EQ(contents.size(), 1u);
    const Json& drafts = contents.value(key, Json());
    const long number = drafts == draftsAfter(saving)  ? saving
                        : drafts == draftsAfter(saved) ? saved
                                                       : -2;
    ASSERT_NE(number, -2) << "holds neither the drafts after save " << saved
                          << " nor those after save " << saving;
    inFile = number;
    if (saving > saved) ++(number == saving ? heldNew : heldOld);

    // A kill that left a temporary file behind landed between its creation and the
    // rename; every later start reads and writes beside it.
    const int nowLeft = testing::temporaryFilesIn(folder);
    if (nowLeft > leftovers) ++insideAWrite;
    leftovers = nowLeft;
  }
  std::cout << "[          ] " << kKills << " kills: " << insideAWrite
            << " inside the write of the temporary file; during a save the file held the "
               "drafts before it "
            << heldOld << " times, those after it " << heldNew << " times\n";
  // Had no kill landed inside a write, the loop would have checked nothing.
  EXPECT_GT(insideAWrite, 0);
}

}  // namespace
}  // namespace orvalen::drafts_crash
