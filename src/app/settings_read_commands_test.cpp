/*
 * Runs the combined read against a real store in a temporary folder and a fake secret store. Each
 * case gives the arguments, the token and an optional fault, then expects either a value with a
 * token or a piece of the failure's text. The fixture writes the settings file before the test
 * body makes its call. A successful answer is also checked against a plain load of the same path.
 */
#include "app/settings_read_commands.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "settings/store_commands.hpp"
#include "testing/command_calls.hpp"
#include "testing/temp_folder.hpp"

namespace orvalen {
namespace {

// A credential store holding one token, or failing every call.
class OneToken final : public SecretStore {
 public:
  OneToken(std::optional<std::string> token, std::optional<ErrorKind> fault)
      : token_(std::move(token)), fault_(fault) {}
  // The fault is looked at first: a case with both the token "t-1" and a fault still fails.
  Result<std::optional<std::string>> read() override {
    if (fault_) return Failure{*fault_, "Schlüsselbund gesperrt"};
    return token_;
  }
  // Writing and removing report success but leave the token as it was.
  Result<Done> write(const std::string&) override { return Done{}; }
  Result<Done> remove() override { return Done{}; }

 private:
  std::optional<std::string> token_;
  std::optional<ErrorKind> fault_;
};

struct ReadCase {
  const char* name;
  Json args;
  std::optional<std::string> token;
  std::optional<ErrorKind> fault;
  // The answer's "value" and "token", or the failure's text.
  Json value;
  // Not looked at when a failure is expected. A null stands for a JSON null in the answer, as when
  // no token is stored.
  Json tokenAnswer;
  // Null when the call must succeed; otherwise a part of the error text, such as "..", found
  // anywhere in it.
  const char* failure;
};

class ReadWithToken : public ::testing::TestWithParam<ReadCase> {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // test body loads it.
  ReadWithToken() {
    std::ofstream(folder.path() / "studio.json") << R"({"connection":{"email":"anna@orvalen.de"}})";
  }
  orvalen::testing::TempFolder folder;
  // Declared after the folder because it is built from the folder's path; it is also destroyed
  // first.
  StoreService store{folder.path()};
};

TEST_P(ReadWithToken, AnswersTheStoreTheValueAndTheTokenTogether) {
  const ReadCase& c = GetParam();
  // Built in the test, not in the fixture, since the token and the fault come from the case.
  CredentialService credential(std::make_unique<OneToken>(c.token, c.fault));
  const auto answer = orvalen::testing::callCommand(settingsReadCommands(store, credential),
                                                    "store:read_with_token", c.args);
  if (c.failure != nullptr) {
    ASSERT_FALSE(answer.ok());
    EXPECT_NE(answer.error().find(c.failure), std::string::npos) << answer.error();
    return;
  }
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value()["value"], c.value);
  EXPECT_EQ(answer.value()["token"], c.tokenAnswer);
  // The same store the page writes through afterwards.
  const auto loaded =
      orvalen::testing::callCommand(storeCommands(store), "store:load", {{"path", c.args["path"]}});
  // This load passes no options, yet must give the same handle even where the command opened the
  // file with autoSave.
  EXPECT_EQ(answer.value()["rid"], loaded.value());
}

const Json kStudio{
    {"path", "studio.json"}, {"key", "connection"}, {"options", {{"autoSave", true}}}};

// A missing key and a missing file both succeed with a null value and still carry the token "t-1".
// A path leading out of the folder and a refusing credential store must fail, each with its own
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWithToken,
    ::testing::Values(ReadCase{"SignedIn",
                               kStudio,
                               "t-1",
                               std::nullopt,
                               {{"email", "anna@orvalen.de"}},
                               "t-1",
                               nullptr},
                      ReadCase{"NoToken",
                               kStudio,
                               std::nullopt,
                               std::nullopt,
                               {{"email", "anna@orvalen.de"}},
                               nullptr,
                               nullptr},
                      ReadCase{"AKeyNotStored",
                               {{"path", "studio.json"}, {"key", "zoom"}},
                               "t-1",
                               std::nullopt,
                               nullptr,
                               "t-1",
                               nullptr},
                      ReadCase{"AFileNotYetWritten",
                               {{"path", "other.json"}, {"key", "connection"}},
                               "t-1",
                               std::nullopt,
                               nullptr,
                               "t-1",
                               nullptr},
                      // Each part's own text.
                      ReadCase{"AFileOutsideTheFolder",
                               {{"path", "../studio.json"}, {"key", "connection"}},
                               "t-1",
                               std::nullopt,
                               nullptr,
                               nullptr,
                               ".."},
                      ReadCase{"ARefusingCredentialStore", kStudio, "t-1", ErrorKind::Refused,
                               nullptr, nullptr, "Schlüsselbund gesperrt"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalen
