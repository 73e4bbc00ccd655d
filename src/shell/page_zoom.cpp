/*
 * Turns requests to zoom into levels and keeps the current one. The free functions work out steps
 * and convert to and from the stored percentage, without state. PageZoom holds the level and
 * passes each real change to the keeper's write function, whether it came from a key, the wheel or
 * the web view.
 */
#include "shell/page_zoom.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvalen {
namespace {

constexpr std::array kSteps{0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                            1.25, 1.5,  1.75, 2.0, 2.5, 3.0, 4.0};
// Levels this close count as equal: a stored percentage is rounded.
constexpr double kSameLevel = 0.005;

}  // namespace

std::span<const double> zoomSteps() {
  return kSteps;
}

double changedZoom(double level, ZoomChange change) {
  switch (change) {
    case ZoomChange::reset:
      return 1.0;
    case ZoomChange::in:
      for (const double step : kSteps) {
        // The margin skips a step the level practically stands on: from 1.498, zooming in passes
        // 1.5 and gives 1.75.
        if (step > level + kSameLevel) return step;
      }
      return kSteps.back();
    case ZoomChange::out:
      for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
        if (*step < level - kSameLevel) return *step;
      }
      return kSteps.front();
  }
  return level;
}

double zoomFromSetting(const Json& stored) {
  if (!stored.is_number()) return 1.0;
  const double level = stored.get<double>() / 100.0;
  if (!std::isfinite(level) || level < kSteps.front() - kSameLevel ||
      level > kSteps.back() + kSameLevel) {
    return 1.0;
  }
  return level;
}

Json zoomSetting(double level) {
  return Json(static_cast<int>(std::lround(level * 100.0)));
}

PageZoom::PageZoom(ZoomKeeping keeping) : keeping_(std::move(keeping)), level_(keeping_.read()) {}

bool PageZoom::change(ZoomChange change) {
  const double next = changedZoom(level_, change);
  if (std::abs(next - level_) < kSameLevel) return false;
  level_ = next;
  keeping_.write(level_);
  return true;
}

double PageZoom::set(double level) {
  // Clamping would let a NaN through, so a level that is not finite becomes 1 first.
  const double within =
      std::isfinite(level) ? std::clamp(level, kSteps.front(), kSteps.back()) : 1.0;
  if (std::abs(within - level_) >= kSameLevel) {
    level_ = within;
    keeping_.write(level_);
  }
  return within;
}

bool PageZoom::wheel(double notches) {
  turned_ += notches;
  bool moved = false;
  // The call to change stands before the "or", since a true moved on the left would skip the
  // remaining steps.
  for (; turned_ >= 1.0; turned_ -= 1.0) moved = change(ZoomChange::in) || moved;
  for (; turned_ <= -1.0; turned_ += 1.0) moved = change(ZoomChange::out) || moved;
  return moved;
}

}  // namespace orvalen
