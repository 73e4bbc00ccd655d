#include "app/first_view_hint.hpp"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

// The facts the script hands the page, read back from its text.
Json factsOf(const std::string& script) {
  const std::string start = "window.__ORVALEN_START__ = Object.freeze(";
  EXPECT_EQ(script.rfind(start, 0), 0u) << script;
  EXPECT_EQ(script.substr(script.size() - 2), ");") << script;
  return Json::parse(script.substr(start.size(), script.size() - start.size() - 2));
}

struct HintCase {
  const char* name;
  const char* studio;
  std::optional<bool> tokenStored;
  const char* facts;
};

class FirstViewHintTest : public testing::TestWithParam<HintCase> {};

TEST_P(FirstViewHintTest, TellsThePageWhatTheFirstViewShows) {
  const std::string script = firstViewHint(Json::parse(GetParam().studio), GetParam().tokenStored);
  EXPECT_EQ(factsOf(script), Json::parse(GetParam().facts));
  // Beyond ASCII everything is escaped: the script reads the same in both web views,
  // whichever encoding each is handed it in.
  for (const char c : script) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

INSTANTIATE_TEST_SUITE_P(
    StoredSettings, FirstViewHintTest,
    testing::Values(
        HintCase{"NothingStored", "{}", false, R"({"connection":null,"tokenStored":false})"},
        HintCase{"ASignedInUser",
                 R"({"connection":{"mode":"beta","email":"anna@orvalen.de","localDirectPort":8801,
                     "localTunnelPort":18801}})",
                 true,
                 R"({"connection":{"mode":"beta","email":"anna@orvalen.de","localDirectPort":8801,
                     "localTunnelPort":18801},"tokenStored":true})"},
        HintCase{"ATokenNotKnownInTime", R"({"connection":{"email":"anna@orvalen.de"}})",
                 std::nullopt, R"({"connection":{"email":"anna@orvalen.de"},"tokenStored":null})"},
        // Of an older version's token only that it is there; nothing else leaves the host.
        HintCase{"OnlyWhatTheViewsShow",
                 R"({"connection":{"email":"a@b.de","token":"geheim","extra":[1]},"zoom":2})",
                 false,
                 R"({"connection":{"email":"a@b.de","token":"stored"},"tokenStored":false})"},
        HintCase{"AnEmptyTokenLeftInTheFile", R"({"connection":{"email":"a@b.de","token":""}})",
                 false, R"({"connection":{"email":"a@b.de"},"tokenStored":false})"},
        // The page's own rules decide what a damaged record means.
        HintCase{"AMemberOfTheWrongType", R"({"connection":{"localDirectPort":"abc"}})", true,
                 R"({"connection":{"localDirectPort":"abc"},"tokenStored":true})"},
        HintCase{"AConnectionThatIsNoObject", R"({"connection":"anna"})", true,
                 R"({"connection":null,"tokenStored":true})"},
        HintCase{"TextThatCouldEndAScript",
                 R"({"connection":{"email":"</script><b>\u2028ä@x.de"}})", true,
                 R"({"connection":{"email":"</script><b>\u2028ä@x.de"},"tokenStored":true})"}),
    [](const testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvalen
