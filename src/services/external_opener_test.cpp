/*
 * Drives ExternalOpener with a callback that records URLs instead of starting a program. The tests
 * look at the reply and, where a target is given, mostly at the recorded URLs too, since a refusal
 * must also keep the target from reaching the callback.
 */
#include "services/external_opener.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvalen {
namespace {

struct Outcome {
  Result<Json> answer;
  std::vector<std::string> opened;
};

// Sets up a fresh opener, asks it to open the target and returns the reply with the recorded URLs.
// Both lambdas write to locals by reference, and the reply is dereferenced right after the call,
// so this relies on call answering before it returns.
Outcome openWith(const Json& config, const std::string& target) {
  std::vector<std::string> opened;
  ExternalOpener opener([&](const std::string& url) {
    opened.push_back(url);
    return success();
  });
  opener.setup(config);
  std::optional<Result<Json>> answer;
  opener.call("open", {{"path", target}}, CallContext{},
              [&](Result<Json> r) { answer.emplace(r); });
  return Outcome{*answer, opened};
}

TEST(ExternalOpener, ShippedConfigurationRefusesEverything) {
  for (const char* target : {"https://orvalen.de", "mailto:a@b.de", "file:///etc/passwd"}) {
    const Outcome outcome = openWith({{"open", false}}, target);
    EXPECT_FALSE(outcome.answer.ok()) << target;
    EXPECT_TRUE(outcome.opened.empty());
  }
  // setup turns a null configuration into an empty object, which has no "open" entry and therefore
  // refuses too.
  EXPECT_FALSE(openWith(nullptr, "https://orvalen.de").answer.ok());
}

TEST(ExternalOpener, OpenTrueAllowsOnlyWebMailAndPhoneTargets) {
  const std::pair<const char*, bool> cases[] = {
      {"https://orvalen.de/hilfe", true},
      {"http://x.y", true},
      {"mailto:info@orvalen.de", true},
      {"tel:0301234", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"ftp://host/x", false},
  };
  for (const auto& [target, allowed] : cases) {
    const Outcome outcome = openWith({{"open", true}}, target);
    EXPECT_EQ(outcome.answer.ok(), allowed) << target;
    EXPECT_EQ(outcome.opened.size(), allowed ? 1u : 0u) << target;
  }
}

TEST(ExternalOpener, MissingPathIsRefused) {
  ExternalOpener opener([](const std::string&) { return success(); });
  opener.setup({{"open", true}});
  std::optional<Result<Json>> answer;
  opener.call("open", Json::object(), CallContext{}, [&](Result<Json> r) { answer.emplace(r); });
  // ASSERT ends the test if no reply came, because the next line dereferences it.
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok());
}

}  // namespace
}  // namespace orvalen
