/*
 * Runs the glob matcher over pairs of pattern and text, among them empty text, a star that matches
 * nothing and a pattern with two stars.
 */
#include "acl/permission_table.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

TEST(GlobMatches, Patterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},   {"main", "main2", false}, {"main", "", false},
      {"*", "", true},          {"*", "anything", true},  {"ma*", "main", true},
      {"*in", "main", true},    {"m?in", "main", true},   {"m?in", "mn", false},
      {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false}, {"", "", true},
  };
  for (const Case& c : cases) {
    // Both strings are printed on a mismatch, as every pair shares this assertion.
    EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

}  // namespace
}  // namespace orvalen
