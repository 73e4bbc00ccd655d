/*
 * Runs "shell:open" against an opener whose URL function only records what it is given. Each case
 * checks the answer, and most also check the record, since a refused target must never reach that
 * function. The configurations tried are false, none at all and true.
 */
#include "opener/external_opener.hpp"
#include "opener/opener_commands.hpp"
#include "testing/command_calls.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvalen {
namespace {

struct Outcome {
  Result<Json> answer;
  std::vector<std::string> opened;
};

Outcome openWith(const Json& config, const std::string& target) {
  std::vector<std::string> opened;
  ExternalOpener opener([&](const std::string& url) {
    opened.push_back(url);
    return success();
  });
  EXPECT_TRUE(opener.setup(config).ok());
  // Braces evaluate their parts from left to right, so the command has run before `opened` is
  // copied. Swapping the two members would copy the list while it is still empty.
  return Outcome{testing::callCommand(openerCommands(opener), "shell:open", {{"path", target}}),
                 opened};
}

TEST(ExternalOpener, ShippedConfigurationRefusesEverything) {
  for (const char* target : {"https://orvalen.de", "mailto:a@b.de", "file:///etc/passwd"}) {
    const Outcome outcome = openWith({{"open", false}}, target);
    ASSERT_FALSE(outcome.answer.ok()) << target;
    EXPECT_EQ(outcome.answer.kind(), ErrorKind::Refused);
    EXPECT_EQ(outcome.answer.error(), "Das Öffnen externer Ziele ist nicht erlaubt.");
    EXPECT_TRUE(outcome.opened.empty());
  }
  // A null configuration is not an object, so setup() puts an empty one in its place, and the
  // missing "open" entry refuses like false.
  const Outcome unconfigured = openWith(nullptr, "https://orvalen.de");
  ASSERT_FALSE(unconfigured.answer.ok());
  EXPECT_EQ(unconfigured.answer.error(), "Das Öffnen externer Ziele ist nicht erlaubt.");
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
    // An allowed target is handed over exactly once, a refused one not at all.
    EXPECT_EQ(outcome.opened.size(), allowed ? 1u : 0u) << target;
  }
}

TEST(ExternalOpener, MissingPathIsRefused) {
  ExternalOpener opener([](const std::string&) { return success(); });
  ASSERT_TRUE(opener.setup({{"open", true}}).ok());
  // Called without arguments, under a configuration that would allow opening, so the failure can
  // only come from the missing path.
  const auto answer = testing::callCommand(openerCommands(opener), "shell:open");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "invalid args `path` for command `open`: the argument is missing");
}

}  // namespace
}  // namespace orvalen
