/*
 * Runs one table of messages through readBridgeRequest and checks for each whether an id was
 * found, whether a problem was named and, for accepted ones, which command came out. The oversized
 * cases reach the separate path for large messages through the same call.
 */
#include "shell/webview2/bridge_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvalen::webview2 {
namespace {

// Builds bare nested arrays: a depth of 2 gives [[]].
std::string nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// Dumping escapes the inner JSON, so it travels as a string, as the reader expects.
std::string envelope(int id, const std::string& message) {
  return Json{{"id", id}, {"message", message}}.dump();
}

struct Case {
  const char* name;
  std::string text;
  bool answered;        // an id was found to answer under
  bool refused;         // a problem was named
  const char* command;  // for a request that goes on
};

TEST(BridgeRequest, ReadsWithinItsBounds) {
  const std::string deepInside =
      envelope(3, R"({"cmd":"store:set","args":{"value":)" + nested(100000) + "}}");
  // The body and its args object take two levels, so 126 arrays inside them make exactly 128.
  const std::string justDeepEnough = envelope(
      4, R"({"cmd":"store:set","args":{"v":)" + nested(kMostBridgeMessageNesting - 2) + "}}");
  // The filler alone reaches the limit, so the envelope around it pushes the text over.
  const std::string large =
      R"({"id":9,"message":")" + std::string(kMostBridgeMessageBytes, 'x') + "\"}";
  // Ids 5 and 6 go unanswered although present: a nested value in the envelope makes its parse
  // fail before the id is read.
  const Case cases[] = {
      {"a command", envelope(1, R"({"cmd":"store:load","args":{"path":"studio.json"}})"), true,
       false, "store:load"},
      {"no arguments", envelope(2, R"({"cmd":"process:restart"})"), true, false, "process:restart"},
      {"no id", R"({"message":"{\"cmd\":\"store:load\"}"})", false, true, ""},
      {"not JSON", "{", false, true, ""},
      {"deep without id", nested(100000), false, true, ""},
      {"envelope nested", R"({"id":5,"message":"{}","extra":[1]})", false, true, ""},
      {"deep inside", deepInside, true, true, ""},
      {"as deep as allowed", justDeepEnough, true, false, "store:set"},
      {"message not text", R"({"id":6,"message":{"cmd":"store:load"}})", false, true, ""},
      {"no command", envelope(7, R"({"args":{}})"), true, true, ""},
      {"too large", large, true, true, ""},
      {"too large without id first",
       R"({"message":")" + std::string(kMostBridgeMessageBytes, 'x') + "\"}", false, true, ""},
  };
  for (const Case& c : cases) {
    const BridgeRequest request = readBridgeRequest(c.text);
    EXPECT_EQ(request.id.has_value(), c.answered) << c.name;
    EXPECT_EQ(request.problem.has_value(), c.refused) << c.name;
    if (!c.refused) {
      EXPECT_EQ(request.command, c.command) << c.name;
    }
  }
}

}  // namespace
}  // namespace orvalen::webview2
