/*
 * Feeds JSON argument texts through the check that runs before a command and compares the outcome
 * with tables of accepted values and full refusal texts. The port and text tests go through a
 * helper that declares a single required argument and hands back its value; the last test declares
 * one argument of every kind on a service command. No command is run here, so the commands carry
 * an empty function.
 */
#include "core/command_args.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace orvalen {
namespace {

// The value of `name` as the command reads it after the check, or the refusal.
Result<Json> checked(const char* argsText, ArgumentKind kind, const char* name) {
  const Json args = Json::parse(argsText);
  // The one argument is required, so leaving it out is a refusal and the value read below is known
  // to be there.
  const Command command{"open_tunnel", {required(name, kind)}, Grant::ApplicationPage, {}};
  // A refusal leaves the function here, its Failure carried over from a Status into a
  // Result<Json>.
  ORVALEN_TRY(checkArguments(command, args));
  // The Result holds its own copy of the value, so it may outlive the local `args`.
  return argumentOrNull(args, name);
}

// Compared as a whole, so a change to the wording in the refusal or to the stripping of the
// service name shows up here.
constexpr const char* kNotAPort =
    "invalid args `localPort` for command `open_tunnel`: expected an integer from 0 to 65535";
constexpr const char* kPortMissing =
    "invalid args `localPort` for command `open_tunnel`: the argument is missing";

// Covers both ends of the range, the values just outside it, and the ways a double can hold or
// miss a whole number.
TEST(CheckArguments, PortsAreWholeNumbersFrom0To65535) {
  struct Case {
    const char* args;  // JSON text as the page sends it
    // Empty for a refused row, whose `error` must then be set.
    std::optional<std::uint16_t> port;
    const char* error;
  };
  // 65536 and 4294967296 would both turn into 0 if cut down to 16 bits, so they show that the
  // bound is tested on the full number. Names are matched by exact case, which makes "localport" a
  // missing argument, and a top level that is null or a list has no members, so there too the
  // argument is missing and not misshapen.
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
    const auto result = checked(c.args, ArgumentKind::Port, "localPort");
    // Asks whether a port is expected, not whether it is nonzero, so the rows for port 0 are
    // checked as accepted.
    if (c.port) {
      // The text after << is evaluated only when the assertion fails; error() on a success would
      // abort the program.
      ASSERT_TRUE(result.ok()) << c.args << ": " << result.error();
      // The check does not convert anything: 18800.0 is still stored as a double, and wholeNumber
      // reads it as 18800.
      EXPECT_EQ(wholeNumber(result.value()), *c.port) << c.args;
    } else {
      ASSERT_FALSE(result.ok()) << c.args;
      EXPECT_EQ(result.error(), c.error) << c.args;
    }
  }
}

// Nothing is turned into text: a number, a null or a list holding a string is refused. The check
// looks at the shape and not the content, so an empty string passes.
TEST(CheckArguments, TextIsOnlyAJsonString) {
  struct Case {
    const char* args;
    // nullptr marks a refused row; the accepted empty string is a non-null pointer to "".
    const char* value;
    const char* error;
  };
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
    const auto result = checked(c.args, ArgumentKind::Text, "host");
    if (c.value) {
      ASSERT_TRUE(result.ok()) << c.args << ": " << result.error();
      // Wrapped in Json so that the type is compared too: the value must be a JSON string with
      // this text.
      EXPECT_EQ(result.value(), Json(c.value)) << c.args;
    } else {
      ASSERT_FALSE(result.ok()) << c.args;
      EXPECT_EQ(result.error(), c.error) << c.args;
    }
  }
}

// Every kind once, as one command declares them; the first refusal in declaration order
// wins, and an optional argument may be absent or null.
TEST(CheckArguments, EachKindRefusesOtherShapesAndOptionalOnesMayBeNull) {
  // The name has a service prefix, yet the refusals below say just `sample`. `rid` is declared
  // first and is the one required argument, so each row that means to test another kind has to
  // give a valid `rid`.
  const Command command{
      "store:sample",
      {required("rid", ArgumentKind::WholeNumber), optional("code", ArgumentKind::Integer),
       optional("enabled", ArgumentKind::Flag), optional("options", ArgumentKind::Object),
       optional("headers", ArgumentKind::List), optional("onEvent", ArgumentKind::Channel),
       optional("value", ArgumentKind::AnyValue)},
      Grant::MainWindow,
      {}};
  struct Case {
    const char* args;
    const char* error;  // nullptr: accepted
  };
  // An absent `rid` is "missing" while a null one is "expected a whole number"; for the optional
  // arguments both are accepted. [] does not pass for an object nor {} for a list, 1 is no
  // boolean, and a bare 4 is no channel without the object around it. In the last row `rid` and
  // `code` are both wrong and the refusal names `rid`.
  const Case cases[] = {
      {R"({"rid": 1})", nullptr},
      // The page's numbers are doubles: a whole-valued one is accepted everywhere.
      {R"({"rid": 1.0, "code": -3.0})", nullptr},
      {R"({"rid": 1, "code": null, "enabled": null, "options": null, "headers": null})", nullptr},
      {R"({"rid": 1, "code": -3, "enabled": false, "options": {}, "headers": [],
           "onEvent": {"__orvalenChannel": 4}, "value": [1, "x"]})",
       nullptr},
      {R"({})", "invalid args `rid` for command `sample`: the argument is missing"},
      {R"({"rid": null})", "invalid args `rid` for command `sample`: expected a whole number"},
      {R"({"rid": -1})", "invalid args `rid` for command `sample`: expected a whole number"},
      {R"({"rid": 1.5})", "invalid args `rid` for command `sample`: expected a whole number"},
      {R"({"rid": "1"})", "invalid args `rid` for command `sample`: expected a whole number"},
      {R"({"rid": 1, "code": 0.5})",
       "invalid args `code` for command `sample`: expected an integer"},
      {R"({"rid": 1, "enabled": 1})",
       "invalid args `enabled` for command `sample`: expected a boolean"},
      {R"({"rid": 1, "options": []})",
       "invalid args `options` for command `sample`: expected an object"},
      {R"({"rid": 1, "headers": {}})",
       "invalid args `headers` for command `sample`: expected a list"},
      {R"({"rid": 1, "onEvent": 4})",
       "invalid args `onEvent` for command `sample`: expected a channel"},
      {R"({"rid": "x", "code": "y"})",
       "invalid args `rid` for command `sample`: expected a whole number"},
  };
  for (const Case& c : cases) {
    // The parsed arguments are a temporary gone after this line; the Status owns its message and
    // does not refer to them.
    const Status checkedArgs = checkArguments(command, Json::parse(c.args));
    if (c.error == nullptr) {
      EXPECT_TRUE(checkedArgs.ok()) << c.args << ": " << checkedArgs.error();
    } else {
      ASSERT_FALSE(checkedArgs.ok()) << c.args;
      EXPECT_EQ(checkedArgs.error(), c.error) << c.args;
    }
  }
}

}  // namespace
}  // namespace orvalen
