/*
 * Runs the two argument readers over tables of JSON text, parsed just before each call. A row
 * holds either the expected value or the complete refusal text, and the loop chooses its checks by
 * which of them is set. The JSON text is streamed into the assertions, so a failing row can be
 * told from its neighbours.
 */
#include "shell/command_args.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvalen {
namespace {

using Json = nlohmann::json;

// Compared as whole texts, so a change of wording in the readers has to be repeated here.
constexpr const char* kNotAPort =
    "invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535";
constexpr const char* kPortMissing =
    "invalid args `localPort` for command `open_tunnel`: the argument is missing";

TEST(PortArgument, AcceptsWholeNumbersFrom0To65535AndRefusesTheRest) {
  struct Case {
    const char* args;  // JSON text as the page sends it
    // Unset marks a row that must be refused. Port 0 is a valid result, so no plain number could
    // serve as the mark.
    std::optional<std::uint16_t> port;
    const char* error;
  };
  // The rows sit at the edges: 65535 and 65536 on both sides of the limit, 4294967296 because its
  // low 32 bits are zero, and -0.5 because it truncates to zero without being whole. The last four
  // count as missing: a key in another case, an empty object, and two values that are no object.
  const Case cases[] = {
      {R"({"localPort": 18800})", 18800, nullptr},
      {R"({"localPort": 0})", 0, nullptr},
      {R"({"localPort": 65535})", 65535, nullptr},
      // A double that holds an integer is that integer.
      {R"({"localPort": 18800.0})", 18800, nullptr},
      {R"({"localPort": 1e3})", 1000, nullptr},
      {R"({"localPort": -0.0})", 0, nullptr},
      {R"({"localPort": 8800, "extra": [1, 2]})", 8800, nullptr},
      {R"({"localPort": 65536})", std::nullopt, kNotAPort},
      {R"({"localPort": 4294967296})", std::nullopt, kNotAPort},
      {R"({"localPort": -1})", std::nullopt, kNotAPort},
      {R"({"localPort": 8800.5})", std::nullopt, kNotAPort},
      {R"({"localPort": 65535.5})", std::nullopt, kNotAPort},
      {R"({"localPort": -0.5})", std::nullopt, kNotAPort},
      {R"({"localPort": 1e300})", std::nullopt, kNotAPort},
      {R"({"localPort": "8800"})", std::nullopt, kNotAPort},
      {R"({"localPort": true})", std::nullopt, kNotAPort},
      {R"({"localPort": null})", std::nullopt, kNotAPort},
      {R"({"localPort": [8800]})", std::nullopt, kNotAPort},
      {R"({"localport": 8800})", std::nullopt, kPortMissing},
      {R"({})", std::nullopt, kPortMissing},
      {R"(null)", std::nullopt, kPortMissing},
      {R"([18800])", std::nullopt, kPortMissing},
  };
  for (const Case& c : cases) {
    const auto result = portArgument(Json::parse(c.args), "localPort", "open_tunnel");
    if (c.port) {
      // An ASSERT leaves the test at once, so value() is not read from a failed result.
      ASSERT_TRUE(result.ok()) << c.args << ": " << result.error();
      EXPECT_EQ(result.value(), *c.port) << c.args;
    } else {
      ASSERT_FALSE(result.ok()) << c.args;
      EXPECT_EQ(result.error(), c.error) << c.args;
    }
  }
}

TEST(StringArgument, AcceptsOnlyAJsonString) {
  struct Case {
    const char* args;
    const char* value;
    const char* error;
  };
  // A null or a number under "host" is present but of the wrong type, while "Host" and a bare
  // string leave nothing to find.
  const Case cases[] = {
      {R"({"host": "beta"})", "beta", nullptr},
      {R"({"host": ""})", "", nullptr},
      {R"({"host": "user@beta", "localPort": 1})", "user@beta", nullptr},
      {R"({"host": 5})", nullptr,
       "invalid args `host` for command `open_tunnel`: expected a string"},
      {R"({"host": null})", nullptr,
       "invalid args `host` for command `open_tunnel`: expected a string"},
      {R"({"host": ["beta"]})", nullptr,
       "invalid args `host` for command `open_tunnel`: expected a string"},
      {R"({"Host": "beta"})", nullptr,
       "invalid args `host` for command `open_tunnel`: the argument is missing"},
      {R"("beta")", nullptr,
       "invalid args `host` for command `open_tunnel`: the argument is missing"},
  };
  for (const Case& c : cases) {
    const auto result = stringArgument(Json::parse(c.args), "host", "open_tunnel");
    // Tests the pointer, not the text, so the row that expects "" still takes the accepting
    // branch.
    if (c.value) {
      ASSERT_TRUE(result.ok()) << c.args << ": " << result.error();
      EXPECT_EQ(result.value(), c.value) << c.args;
    } else {
      ASSERT_FALSE(result.ok()) << c.args;
      EXPECT_EQ(result.error(), c.error) << c.args;
    }
  }
}

}  // namespace
}  // namespace orvalen
