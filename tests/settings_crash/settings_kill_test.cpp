// Kills a process at random moments while it saves studio.json through the
// settings-store service, a few hundred times, and checks after every kill that the
// file is whole and holds either the record saved last or the one being saved.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crash_record.hpp"
#include "killed_writer/killed_writer.hpp"
#include "settings/settings_store_file.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen::settings_crash {
namespace {

namespace fs = std::filesystem;
using testing::KilledWriter;

constexpr int kKills = 300;

TEST(SettingsFileUnderKill, HoldsTheOldOrTheNewRecordAfterEveryKill) {
  const testing::TempFolder temp;
  const fs::path folder = temp.path() / "com.orvalen.studio";
  const fs::path file = folder / "studio.json";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to 3 ms after the first completed save: the writer is saving all the time.
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);

  long inFile = -1;   // the record the file holds; none before the first save
  int leftovers = 0;  // temporary files left by killed saves
  int insideASave = 0, heldOld = 0, heldNew = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    KilledWriter writer(SETTINGS_WRITER, {folder.string()});

    // The next start reads the record the file holds, and saves again.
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
    ASSERT_TRUE(text) << "studio.json is missing";
    const Json contents = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(contents.is_object()) << "not a JSON object:\n" << *text;
    const long number = crashRecordNumber(contents.value("connection", Json()));
    ASSERT_TRUE(number == saved || number == saving)
        << "holds record " << number << ", saved last " << saved << ", being saved " << saving;
    // Whole, in the file's own layout: not cut short, nothing mixed in.
    ASSERT_EQ(*text, storeFileText({{"connection", crashRecord(number)}}));
    inFile = number;
    if (saving > saved) ++(number == saving ? heldNew : heldOld);

    // A kill that left a temporary file behind landed between its creation and the
    // rename; every later start reads and saves beside it.
    const int nowLeft = testing::temporaryFilesIn(folder);
    if (nowLeft > leftovers) ++insideASave;
    leftovers = nowLeft;
  }
  std::cout << "[          ] " << kKills << " kills: " << insideASave
            << " inside the write of the temporary file; during a save the file held the old "
               "record "
            << heldOld << " times, the new one " << heldNew << " times\n";
  // Had no kill landed inside a save, the loop would have checked nothing.
  EXPECT_GT(insideASave, 0);
}

}  // namespace
}  // namespace orvalen::settings_crash
