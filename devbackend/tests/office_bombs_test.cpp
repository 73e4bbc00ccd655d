// An office file is read within a budget: a few kilobytes that expand to gigabytes of
// text, or an archive of countless entries, end with an error event while the memory of
// the server and its workers stays near where it was.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "tests/backend_process.hpp"
#include "tests/document_fixtures.hpp"
#include "tests/process_tree.hpp"
#include "tests/running_backend.hpp"

namespace sorterra::testing {
namespace {

constexpr std::size_t kMebibyte = 1024 * 1024;
// Far below the gigabytes the files ask for, well above the text budget of one upload
// (64 MiB) and what reading it around costs.
constexpr std::uint64_t kMaxGrowth = 400 * kMebibyte;
constexpr auto kMaxDuration = std::chrono::seconds(30);

// Letters that do not pack: what a table of real text would hold.
std::string unpackableText(std::size_t size) {
  std::string text(size, ' ');
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1664525 + 1013904223;
    c = static_cast<char>('a' + (state >> 24) % 26);
  }
  return text;
}

std::vector<std::pair<std::string, std::string>> manyEntries(std::size_t count) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::size_t i = 0; i < count; ++i) entries.emplace_back("xl/x" + std::to_string(i), "");
  return entries;
}

struct Bomb {
  const char* name;
  std::string bytes;
  const char* reason;  // part of the German error
};

TEST(OfficeBombs, AreRefusedWithinAMemoryAndTimeBudget) {
  const Bomb bombs[] = {
      // One mebibyte of one letter packs to a kilobyte: 600 cells ask for 600 MiB.
      {"klein.xlsx", xlsxSharedStringBytes(std::string(kMebibyte, 'A'), 600), "200-Fache"},
      {"gross.xlsx", xlsxSharedStringBytes(std::string(kMebibyte, 'A'), 20000), "200-Fache"},
      // Without packing tricks, the 600 references alone would make 600 MiB of text.
      {"text.xlsx", xlsxSharedStringBytes(unpackableText(kMebibyte), 600), "64 MiB Text"},
      {"eintraege.xlsx", zipBytes(manyEntries(10001)), "10000 Einträge"},
  };
  const BackendProcess backend;
  httplib::Client client("127.0.0.1", backend.port());
  client.set_default_headers({{"X-Sorterra-Token", kTestToken}});
  client.set_read_timeout(std::chrono::seconds(120));
  ASSERT_TRUE(client.Get("/health"));
  const std::uint64_t before = treeResidentBytes(backend.pid());
  ASSERT_GT(before, 0U);

  for (const Bomb& bomb : bombs) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<nlohmann::json> events;
    std::uint64_t peak = 0;
    {
      const TreeMemoryPeak sampled(backend.pid());
      events = uploadFile(client, bomb.name, bomb.bytes);
      peak = sampled.bytes();
    }
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(events.empty()) << bomb.name;
    const nlohmann::json last = events.back();
    EXPECT_EQ(last["type"], "error") << bomb.name << ": " << last.dump().substr(0, 300);
    const std::string error = last.value("error", "");
    EXPECT_NE(error.find(bomb.name), std::string::npos) << error;
    EXPECT_NE(error.find(bomb.reason), std::string::npos) << error;
    EXPECT_LT(duration, kMaxDuration) << bomb.name;
    const std::uint64_t growth = peak - std::min(peak, before);
    EXPECT_LT(growth, kMaxGrowth) << bomb.name << ": " << growth / kMebibyte << " MiB";
    std::cout << bomb.name << " (" << bomb.bytes.size() << " bytes): refused after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()
              << " ms, peak growth " << growth / kMebibyte << " MiB\n";
  }
  EXPECT_TRUE(client.Get("/health"));
}

}  // namespace
}  // namespace sorterra::testing
