/*
 * Checks the zoom from the bare step arithmetic up to the stateful PageZoom. The stateful tests
 * give it a keeper whose write function appends to a vector, so they can compare which levels were
 * written, in what order and how often, besides the level itself.
 */
#include "shell/page_zoom.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orvalen {
namespace {

TEST(PageZoom, StepsRunFromHalfSizeTo400PercentAndStayAtTheEnds) {
  struct Case {
    double from;
    ZoomChange change;
    double expected;
  };
  const Case cases[] = {
      {1.0, ZoomChange::in, 1.1},
      {1.0, ZoomChange::out, 0.9},
      {2.0, ZoomChange::in, 2.5},
      {3.0, ZoomChange::in, 4.0},
      {4.0, ZoomChange::in, 4.0},
      {0.5, ZoomChange::out, 0.5},
      {2.5, ZoomChange::reset, 1.0},
      {0.5, ZoomChange::reset, 1.0},
      // A level between steps (set by hand in the file) goes to the next step.
      {1.3, ZoomChange::in, 1.5},
      {1.3, ZoomChange::out, 1.25},
  };
  for (const Case& c : cases) {
    // The cast is there because a scoped enum has no stream output of its own.
    EXPECT_DOUBLE_EQ(changedZoom(c.from, c.change), c.expected)
        << "from " << c.from << ", change " << static_cast<int>(c.change);
  }
  EXPECT_DOUBLE_EQ(zoomSteps().front(), 0.5);
  EXPECT_DOUBLE_EQ(zoomSteps().back(), 4.0);
}

TEST(PageZoom, TheSettingIsAPercentageAndAnythingElseMeans100) {
  struct Case {
    Json stored;
    double expected;
  };
  // 401 and 49 lie just beyond the ends even with the margin: 4.01 is above 4.005, and 0.49 is
  // below 0.495.
  const Case cases[] = {
      {Json(150), 1.5},   {Json(400), 4.0},     {Json(50), 0.5},   {Json(133), 1.33},
      {Json(401), 1.0},   {Json(49), 1.0},      {Json(-200), 1.0}, {Json(0), 1.0},
      {Json("150"), 1.0}, {Json(nullptr), 1.0}, {Json(true), 1.0}, {Json::object(), 1.0},
      {Json(1e308), 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(zoomFromSetting(c.stored), c.expected) << c.stored.dump();
  }
  // Each step must survive being stored and read back, to within the half percent that rounding
  // may cost.
  for (const double step : zoomSteps()) {
    EXPECT_NEAR(zoomFromSetting(zoomSetting(step)), step, 0.005) << step;
  }
  EXPECT_EQ(zoomSetting(0.67), Json(67));
}

TEST(PageZoom, StartsAtTheKeptLevelAndKeepsEachChangeOnce) {
  std::vector<double> written;
  // The write function captures the vector by reference, so the vector is declared first and
  // outlives the zoom.
  PageZoom zoom(
      {.read = [] { return 2.0; }, .write = [&](double level) { written.push_back(level); }});
  EXPECT_DOUBLE_EQ(zoom.level(), 2.0);

  EXPECT_TRUE(zoom.change(ZoomChange::in));
  EXPECT_TRUE(zoom.change(ZoomChange::in));
  EXPECT_TRUE(zoom.change(ZoomChange::in));
  // At 400 % nothing moves, and nothing is written.
  EXPECT_FALSE(zoom.change(ZoomChange::in));
  EXPECT_TRUE(zoom.change(ZoomChange::reset));
  // The level is already 1 here, so a second reset reports no move and adds nothing to the list.
  EXPECT_FALSE(zoom.change(ZoomChange::reset));
  EXPECT_EQ(written, (std::vector<double>{2.5, 3.0, 4.0, 1.0}));
}

TEST(PageZoom, ALevelTheWebViewChoseIsKeptWithinTheStepsRange) {
  std::vector<double> written;
  PageZoom zoom(
      {.read = [] { return 1.0; }, .write = [&](double level) { written.push_back(level); }});
  struct Case {
    double chosen;
    double shown;
  };
  // The runtime's own steps go from 25 % to 500 %.
  const Case cases[] = {{1.5, 1.5}, {5.0, 4.0}, {4.0, 4.0}, {0.25, 0.5}, {0.33, 0.5}, {1.0, 1.0}};
  // The cases share one zoom and run in order, so whether a level is written depends on the case
  // before: 0.33 is clamped to 0.5, which 0.25 has already set.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(zoom.set(c.chosen), c.shown) << c.chosen;
  // Each level once: 4 after 5, and 0.5 after 0.25, are no new ones.
  EXPECT_EQ(written, (std::vector<double>{1.5, 4.0, 0.5, 1.0}));
  // The level is 1 already after the last case, so this checks the answer for a NaN, not a write.
  EXPECT_DOUBLE_EQ(zoom.set(std::numeric_limits<double>::quiet_NaN()), 1.0);
}

TEST(PageZoom, TheWheelMovesOneStepPerNotchAndAddsUpATouchpadsFractions) {
  std::vector<double> written;
  PageZoom zoom(
      {.read = [] { return 1.0; }, .write = [&](double level) { written.push_back(level); }});
  EXPECT_TRUE(zoom.wheel(1.0));
  EXPECT_DOUBLE_EQ(zoom.level(), 1.1);
  // Two notches in one call pass through 1.0 on the way to 0.9, and both levels are written.
  EXPECT_TRUE(zoom.wheel(-2.0));
  EXPECT_DOUBLE_EQ(zoom.level(), 0.9);

  EXPECT_FALSE(zoom.wheel(0.4));
  EXPECT_FALSE(zoom.wheel(0.4));
  // The fractions now add up to about 1.2: one notch is spent, moving 0.9 to 1.0, and about 0.2
  // stays for later.
  EXPECT_TRUE(zoom.wheel(0.4));
  EXPECT_DOUBLE_EQ(zoom.level(), 1.0);
  EXPECT_EQ(written, (std::vector<double>{1.1, 1.0, 0.9, 1.0}));
}

}  // namespace
}  // namespace orvalen
