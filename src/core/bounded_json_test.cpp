/*
 * Holds parseBoundedJson to the library's own reader: a text accepted within its nesting limit
 * must give the value that Json::parse gives, and a refused one must carry the expected kind and a
 * piece of the message. One table drives every case. Small builders make the deep and wide texts
 * at run time, some of them megabytes long.
 */
#include "core/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvalen {
namespace {

// nested(2, "1") is [[1]]. Without `inner` the innermost array is empty but still counts as a
// level, so nested(3) opens three.
std::string nested(int levels, const std::string& inner = "") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// `count` copies of `item`, comma-separated, inside `open` and `close`.
std::string repeated(const std::string& open, const std::string& item, int count,
                     const std::string& close) {
  std::string text = open;
  // The extra byte per item pays for its comma, so the loop appends without moving the text again.
  text.reserve(open.size() + (item.size() + 1) * static_cast<std::size_t>(count) + close.size());
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += item;
  }
  return text + close;
}

// wideObject(2) is {"m0":0,"m1":1}. The names all differ, so no member replaces an earlier one and
// the object has as many members as asked for.
std::string wideObject(int members) {
  std::string text = "{";
  for (int i = 0; i < members; ++i) {
    if (i > 0) text += ',';
    text += "\"m" + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

TEST(BoundedJson, ReadsWhatTheLibraryReadsAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string text;
    int maxNesting;
    const char* error;  // nullptr: parsed, and equal to the library's own reading
    ErrorKind kind = ErrorKind::InvalidData;
  };
  const std::string longText(4 * 1024 * 1024, 'x');
  // Levels are arrays and objects open at the same time: {"a":[{"b":1}]} opens three and fits a
  // limit of 3, while {} in place of the 1 opens a fourth and is refused.
  const Case cases[] = {
      {"a scalar needs no level", "7", 0, nullptr},
      {"arrays and objects at the limit", R"({"a":[{"b":1}]})", 3, nullptr},
      {"one object beyond", R"({"a":[{"b":{}}]})", 3, "mehr als 3 Ebenen", ErrorKind::TooLarge},
      {"empty arrays count", nested(3), 2, "mehr als 2 Ebenen", ErrorKind::TooLarge},
      {"deep but beside each other", "[" + nested(2) + "," + nested(2) + "]", 3, nullptr},
      {"deep, just at the default limit", nested(kMaxJsonNesting, "1"), kMaxJsonNesting, nullptr},
      {"far too deep for any stack", R"({"a":)" + nested(500000) + "}", kMaxJsonNesting,
       "mehr als 1000 Ebenen", ErrorKind::TooLarge},
      {"wide: many objects in one list", repeated("[", R"({"id":"u","n":[1,{}]})", 200000, "]"),
       kMaxJsonNesting, nullptr},
      {"wide: many members in one object", wideObject(100000), kMaxJsonNesting, nullptr},
      {"wide: lists of objects in lists", repeated("[", repeated("[", "{}", 300, "]"), 300, "]"),
       kMaxJsonNesting, nullptr},
      {"a long string", "[\"" + longText + "\"]", 2, nullptr},
      {"a long string of escapes and umlauts",
       "{\"t\":\"" + repeated("", R"(\u00e4\n\"ü€𝄞)", 100000, "") + "\"}", 2, nullptr},
      {"a repeated member keeps its last value", R"({"a":1,"b":2,"a":{"c":[3]}})", 3, nullptr},
      {"numbers of every kind", "[0,-1,18446744073709551615,1.5e300,-0.0,1E-7]", 1, nullptr},
      {"blanks around the value", " \t\r\n{ \"a\" : [ ] }\n", 2, nullptr},
      {"broken off", R"({"a":[1,)", 10, "kein gültiges JSON"},
      {"broken off inside a long string", "[\"" + longText, 10, "kein gültiges JSON"},
      {"trailing text", "{} x", 10, "kein gültiges JSON"},
      {"nothing at all", "", 10, "kein gültiges JSON"},
      {"a member without a value", R"({"a":})", 10, "kein gültiges JSON"},
      {"bytes that are not UTF-8", "[\"\xc3\x28\"]", 10, "kein gültiges JSON"},
  };
  for (const Case& c : cases) {
    const Result<Json> parsed = parseBoundedJson(c.text, c.maxNesting);
    if (c.error == nullptr) {
      ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
      EXPECT_EQ(parsed.value(), Json::parse(c.text)) << c.name;
    } else {
      // ASSERT leaves the test at once, because asking a success for its kind or error would abort
      // the whole program.
      ASSERT_FALSE(parsed.ok()) << c.name;
      EXPECT_EQ(parsed.kind(), c.kind) << c.name;
      // A piece is enough: the full text for a limit of 3 goes on with "tief verschachtelt".
      EXPECT_NE(parsed.error().find(c.error), std::string::npos)
          << c.name << ": " << parsed.error();
    }
  }
}

}  // namespace
}  // namespace orvalen
