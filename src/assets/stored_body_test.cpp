#include "assets/stored_body.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/map_asset_table.hpp"

namespace orvalen {
namespace {

using testing::MapAssetTable;

std::string pseudoRandomText(std::size_t size) {
  std::string text(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>('a' + (state >> 16) % 26);
  }
  return text;
}

// Bodies of the platform's form (brotli on Linux, deflate on Windows) come back whole,
// whether or not the expanded size is known beforehand and however far it is from the
// first guess.
TEST(StoredBody, ExpandsWhatWasStored) {
  const std::string cases[] = {
      "",
      "<p>kurz</p>",
      std::string(1 << 20, 'x'),  // compresses to a tiny fraction: the guess must grow
      pseudoRandomText(300000),
  };
  for (const std::string& original : cases) {
    const std::vector<std::uint8_t> stored = MapAssetTable::compress(original);
    EXPECT_EQ(expandStoredBody(stored, original.size()), original) << original.size();
    EXPECT_EQ(expandStoredBody(stored), original) << original.size();
    // A stored size that is wrong only costs a resize.
    EXPECT_EQ(expandStoredBody(stored, 1), original) << original.size();
  }
}

TEST(StoredBody, RefusesBodiesThatAreNotOneWholeStream) {
  const std::string original = pseudoRandomText(20000);
  const std::vector<std::uint8_t> stored = MapAssetTable::compress(original);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> body;
  };
  std::vector<std::uint8_t> withTrailer = stored;
  withTrailer.push_back(0);
  const Case cases[] = {
      {"empty", {}},
      {"not compressed", {0xde, 0xad, 0xbe, 0xef}},
      {"cut short by one byte", {stored.begin(), stored.end() - 1}},
      {"cut in half", {stored.begin(), stored.begin() + static_cast<long>(stored.size() / 2)}},
      {"a byte after the end", withTrailer},
  };
  for (const Case& c : cases) {
    // (Not the text itself: a failure would print all of it.)
    EXPECT_FALSE(expandStoredBody(c.body, original.size()).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace orvalen
