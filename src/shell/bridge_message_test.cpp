/*
 * Runs the bridge's readers on well-formed, oversized, deeply nested and broken texts. Calls are
 * read both for senders that may call and for senders that may not, while the id lookup is tried
 * on texts that the envelope reader refuses. The refusals of calls are compared word for word, so
 * rewording one in the reader means changing it here too.
 */
#include "shell/bridge_message.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvalen {
namespace {

// A command whose arguments nest `depth` arrays deep.
std::string nestedCall(std::size_t depth) {
  // The message object and args add two levels to the arrays: a depth of 62 makes 64 levels,
  // exactly kMaxBridgeNesting, and a depth of 64 makes 66, which is refused.
  return R"({"cmd":"store:set","args":{"value":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}}";
}

TEST(BridgeMessage, ReadsTheCallOfASenderThatMayCall) {
  const auto call = readBridgeCall(R"({"cmd":"store:get","args":{"key":"connection"}})", true);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call.value().command, "store:get");
  EXPECT_EQ(call.value().args, Json({{"key", "connection"}}));
  // A call without args still carries an empty object, not null.
  EXPECT_EQ(readBridgeCall(R"({"cmd":"tunnel_alive"})", true).value().args, Json::object());
}

TEST(BridgeMessage, ReadsOnlyTheCommandsNameFromASenderThatMayNot) {
  // Arguments nested far beyond any limit are skipped unbuilt: the refusal still names
  // the command, and nothing overflows.
  for (const std::string& message :
       {nestedCall(100'000), std::string(R"({"args":[1,{"cmd":"x"}],"cmd":"credential:read"})")}) {
    // The second message puts another cmd inside args, ahead of the real one, where a filter that
    // ignored depth would pick it up.
    const auto call = readBridgeCall(message, false);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call.value().args, Json::object());
  }
  EXPECT_EQ(readBridgeCall(nestedCall(100'000), false).value().command, "store:set");
}

// An oversized message gets the same answer for both kinds of sender, because its size is checked
// before their paths part. The run of x alone fills the limit, so the JSON around it takes the
// text over. Only a sender that may call is told the parser's reason after the colon.
TEST(BridgeMessage, RefusesWhatIsTooLargeTooDeepOrNoCall) {
  const struct {
    std::string message;
    bool mayCall;
    std::string refusal;
  } cases[] = {
      {nestedCall(100'000), true,
       "Ungültige Nachricht an die Anwendung: mehr als 64 Ebenen tief verschachtelt"},
      {nestedCall(kMaxBridgeNesting), true,
       "Ungültige Nachricht an die Anwendung: mehr als 64 Ebenen tief verschachtelt"},
      {R"({"cmd":"store:set","args":")" + std::string(kMaxBridgeMessageBytes, 'x') + "\"}", true,
       "Die Nachricht an die Anwendung ist zu groß (mehr als 16 MiB)."},
      {R"({"cmd":"store:set","args":")" + std::string(kMaxBridgeMessageBytes, 'x') + "\"}", false,
       "Die Nachricht an die Anwendung ist zu groß (mehr als 16 MiB)."},
      {"[1,2]", true, "Ungültige Nachricht an die Anwendung"},
      {R"({"args":{}})", true, "Ungültige Nachricht an die Anwendung"},
      {R"({"cmd":7})", false, "Ungültige Nachricht an die Anwendung"},
      {R"({"cmd":"store:get")", false, "Ungültige Nachricht an die Anwendung"},
      {"{\"cmd\":\"store:get\"", true, "Ungültige Nachricht an die Anwendung: kein gültiges JSON"},
  };
  for (const auto& [message, mayCall, refusal] : cases) {
    const auto call = readBridgeCall(message, mayCall);
    // The label is cut to 60 characters, as some of these messages are longer than 16 MiB.
    ASSERT_FALSE(call) << message.substr(0, 60);
    EXPECT_EQ(call.error(), refusal) << message.substr(0, 60);
  }
  // One level below the limit still passes.
  EXPECT_TRUE(readBridgeCall(nestedCall(kMaxBridgeNesting - 2), true));
}

TEST(BridgeMessage, ReadsTheRelaysEnvelopeFlatOnly) {
  const auto envelope = readBridgeEnvelope(R"({"document":"orvalen://localhost/","top":true,
                                               "message":"{\"cmd\":[[[]]]}"})");
  ASSERT_TRUE(envelope) << envelope.error();
  // Brackets within the message string are plain text to the envelope's parser and add no nesting.
  // The same message given as an object is a second level and is refused below.
  EXPECT_EQ(envelope.value()["message"], R"({"cmd":[[[]]]})");
  EXPECT_FALSE(readBridgeEnvelope(R"({"document":"x","message":{"cmd":"y"}})"));
  EXPECT_FALSE(readBridgeEnvelope(R"("text")"));
  EXPECT_FALSE(readBridgeEnvelope(std::string(kMaxBridgeMessageBytes + 1, ' ')));
  EXPECT_FALSE(readBridgeEnvelope(std::string(100'000, '[') + std::string(100'000, ']')));
}

TEST(BridgeMessage, FindsTheIdAtTheStartOfAnEnvelopeTooLargeToRead) {
  const std::string tooLarge = std::string(kMaxBridgeMessageBytes, 'x') + "\"}";
  // An id of 16 digits is found; one of 17, a quoted one, one with no comma after it and one
  // behind a space after the brace are not.
  const struct {
    std::string text;
    std::optional<Json> id;
  } cases[] = {
      {R"({"id":9,"message":")" + tooLarge, Json(9u)},
      {R"({"id":1234567890123456,"message":")" + tooLarge, Json(1234567890123456u)},
      {R"({"message":")" + tooLarge, std::nullopt},
      {R"({"id":12345678901234567,"message":")" + tooLarge, std::nullopt},
      {R"({"id":"9","message":")" + tooLarge, std::nullopt},
      {R"({"id":)", std::nullopt},
      {R"({"id":9)", std::nullopt},
      {R"({ "id":9,"message":"")", std::nullopt},
  };
  for (const auto& [text, id] : cases) {
    // Confirms that each text really is one the envelope reader refuses: the first five for their
    // size, the last three as incomplete JSON.
    EXPECT_FALSE(readBridgeEnvelope(text)) << text.substr(0, 40);
    EXPECT_EQ(leadingBridgeId(text), id) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace orvalen
