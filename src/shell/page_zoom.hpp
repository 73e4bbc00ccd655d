#pragma once

#include <functional>
#include <span>

#include "core/json.hpp"

namespace orvalen {

// What a key or the wheel asks of the page's zoom.
enum class ZoomChange { in, out, reset };

// The zoom steps the keys and the wheel go through, as fractions of the page's own
// size: from half size up to 400 %, where 1280 pixels hold a 320 px wide page.
std::span<const double> zoomSteps();

// The level after `change`: the next step above or below `level` (which need not be
// a step itself), or 1 for a reset; the ends stay where they are.
[[nodiscard]] double changedZoom(double level, ZoomChange change);

// The level a stored setting names: a percentage between the first and the last
// step ("zoom": 150); anything else (missing, not a number, out of range) is 1.
[[nodiscard]] double zoomFromSetting(const Json& stored);
// The setting that keeps `level`, a whole percentage.
[[nodiscard]] Json zoomSetting(double level);

// Where the window's zoom is kept between runs: read when the window opens, written
// after each change. By default nothing is kept and every run starts at 100 %.
struct ZoomKeeping {
  std::function<double()> read = [] { return 1.0; };
  std::function<void(double)> write = [](double) {};
};

// The window's zoom: its level, the changes keys and the wheel ask for, and keeping
// the level. The window shell applies the level to its web view.
class PageZoom {
 public:
  explicit PageZoom(ZoomKeeping keeping);

  double level() const { return level_; }
  // Answers whether the level moved; a new level is kept.
  bool change(ZoomChange change);
  // A level the web view chose itself (its own keys and wheel), brought within the
  // steps' range and kept; answers the level to show, which differs from `level` when
  // it lay outside.
  double set(double level);
  // The wheel turned with Ctrl held: `notches` away from the user zoom in, towards
  // the user zoom out. A touchpad's fractions add up until they make a notch.
  bool wheel(double notches);

 private:
  ZoomKeeping keeping_;
  double level_;
  double turned_ = 0;  // the wheel's fractions not yet spent
};

}  // namespace orvalen
