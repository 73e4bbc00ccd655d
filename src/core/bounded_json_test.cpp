/*
 * Runs parseBoundedJson over one table of texts and limits. A text that should parse must yield
 * the same value as Json::parse on its own, and a refused one must carry an error containing the
 * expected German fragment. The table covers both sides of the limit and input that is no JSON.
 */
#include "core/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvalen {
namespace {

// nested(2) gives "[[]]", one value as deep as `levels`.
std::string nested(int levels, const std::string& inner = "") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

TEST(BoundedJson, RefusesTextThatIsNotJsonOrNestedTooDeep) {
  struct Case {
    const char* name;
    std::string text;
    int maxNesting;
    const char* error;  // nullptr: parsed
  };
  // With the limit 3, {"a":[{"b":1}]} uses object, array, object; a {} in place of the 1 opens a
  // fourth level.
  const Case cases[] = {
      {"a scalar needs no level", "7", 0, nullptr},
      {"arrays and objects at the limit", R"({"a":[{"b":1}]})", 3, nullptr},
      {"one object beyond", R"({"a":[{"b":{}}]})", 3, "mehr als 3 Ebenen"},
      {"empty arrays count", nested(3), 2, "mehr als 2 Ebenen"},
      {"deep but beside each other", "[" + nested(2) + "," + nested(2) + "]", 3, nullptr},
      {"far too deep for any stack", R"({"a":)" + nested(500000) + "}", kMaxJsonNesting,
       "mehr als 1000 Ebenen"},
      {"broken off", R"({"a":[1,)", 10, "kein gültiges JSON"},
      {"trailing text", "{} x", 10, "kein gültiges JSON"},
  };
  for (const Case& c : cases) {
    const Result<Json> parsed = parseBoundedJson(c.text, c.maxNesting);
    if (c.error == nullptr) {
      ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
      EXPECT_EQ(parsed.value(), Json::parse(c.text)) << c.name;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.name;
      EXPECT_NE(parsed.error().find(c.error), std::string::npos)
          << c.name << ": " << parsed.error();
    }
  }
}

}  // namespace
}  // namespace orvalen
