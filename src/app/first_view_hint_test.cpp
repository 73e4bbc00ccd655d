#include "app/first_view_hint.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

struct HintCase {
  const char* name;
  const char* studio;
  bool hinted;
};

class FirstViewHintTest : public testing::TestWithParam<HintCase> {};

TEST_P(FirstViewHintTest, HintsTheLayoutOnlyForAStoredEmail) {
  const auto hint = firstViewHint(Json::parse(GetParam().studio));
  EXPECT_EQ(hint.has_value(), GetParam().hinted);
  if (hint) {
    EXPECT_NE(hint->find("data-start"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    StoredSettings, FirstViewHintTest,
    testing::Values(HintCase{"Nothing", "{}", false},
                    HintCase{"AnEmail", R"({"connection":{"email":"anna@orvalen.de"}})", true},
                    HintCase{"AnEmptyEmail", R"({"connection":{"email":""}})", false},
                    HintCase{"AnEmailThatIsNoText", R"({"connection":{"email":7}})", false},
                    HintCase{"AConnectionThatIsNoObject", R"({"connection":"anna"})", false},
                    HintCase{"AnEmailElsewhere", R"({"email":"anna@orvalen.de"})", false}),
    [](const testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalen
