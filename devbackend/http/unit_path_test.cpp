/*
 * Runs one table of request targets through `unitIdFromTarget` and compares the decoded id, or its
 * absence, with the expected one.
 */
#include "http/unit_path.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sorterra {
namespace {

TEST(UnitIdFromTarget, DecodesExactlyOneSegment) {
  const struct {
    std::string target;
    // `nullopt` marks targets that must be refused: an empty id, a second raw slash, a broken or
    // cut-off escape, a different prefix. An escaped slash stays inside the id.
    std::optional<std::string> id;
  } cases[] = {
      {"/curate/u-12ab", "u-12ab"},   {"/curate/notizen%2Fkapitel%201", "notizen/kapitel 1"},
      {"/curate/a%2fb", "a/b"},       {"/curate/%C3%BCbung", "übung"},
      {"/curate/a+b", "a+b"},  // "+" is a blank only in queries
      {"/curate/abc?limit=3", "abc"}, {"/curate/%3F%23", "?#"},
      {"/curate/", std::nullopt},     {"/curate/a/b", std::nullopt},
      {"/curate/%zz", std::nullopt},  {"/curate/%4", std::nullopt},
      {"/curate/%", std::nullopt},    {"/other/abc", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unitIdFromTarget(c.target, "/curate/"), c.id) << c.target;
  }
}

}  // namespace
}  // namespace sorterra
