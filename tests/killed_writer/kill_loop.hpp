#pragma once
// The loop of the kill suites: start the writer, let it complete a save, kill it at a
// random moment, and hand what the file then holds to the suite's own check. Counts how
// often a kill landed inside a write and which save the file held meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "killed_writer/killed_writer.hpp"

namespace orvalen::testing {

struct KillLoop {
  std::string writer;
  std::vector<std::string> arguments;
  std::filesystem::path file;  // the temporary files appear beside it
  int kills = 0;
  int maxDelayMicroseconds = 0;  // how long after the first completed save the kill comes
  // Checks the file's text after a kill, given the save completed last and the one under
  // way, and sets `held` to the save it holds; fails the test otherwise.
  std::function<void(const std::string& text, long saved, long saving, long& held)> check;
};

struct KillCounts {
  int insideAWrite = 0;
  int heldOld = 0;
  int heldNew = 0;
};

// Returns early on a fatal failure: the caller looks at HasFatalFailure().
inline void runKillLoop(const KillLoop& loop, KillCounts& counts) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, loop.maxDelayMicroseconds);

  long inFile = -1;   // the last save the file holds; none before the first
  int leftovers = 0;  // temporary files left by killed writes
  for (int kill = 0; kill < loop.kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    KilledWriter writer(loop.writer, loop.arguments);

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
      const auto step = parseWriterStep(line);
      ASSERT_TRUE(step && (step->what == "saving" || step->what == "saved")) << line;
      (step->what == "saving" ? saving : saved) = step->number;
    }

    const auto text = readWholeFile(loop.file);
    ASSERT_TRUE(text) << loop.file.filename().string() << " is missing";
    long number = -2;
    loop.check(*text, saved, saving, number);
    if (::testing::Test::HasFatalFailure()) return;
    inFile = number;
    if (saving > saved) ++(number == saving ? counts.heldNew : counts.heldOld);

    // A kill that left a temporary file behind landed between its creation and the
    // rename; every later start reads and writes beside it.
    const int nowLeft = temporaryFilesIn(loop.file.parent_path());
    if (nowLeft > leftovers) ++counts.insideAWrite;
    leftovers = nowLeft;
  }
}

}  // namespace orvalen::testing
