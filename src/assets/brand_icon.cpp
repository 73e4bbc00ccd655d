#include "assets/brand_icon.hpp"

#include <algorithm>
#include <cmath>

namespace orvalen {
namespace {

// Signed distance to a rounded square of half-width `half` and corner radius `r`,
// centred at the origin.
double roundedSquareDistance(double x, double y, double half, double r) {
  const double qx = std::abs(x) - (half - r);
  const double qy = std::abs(y) - (half - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

}  // namespace

std::vector<std::uint8_t> renderBrandIcon(int size) {
  constexpr int kSamples = 4;  // per axis, for smooth edges at small sizes
  constexpr double kFrom[3] = {0x4A, 0x72, 0xFF};
  constexpr double kTo[3] = {0x29, 0x52, 0xE3};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
  const double s = size;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double cover = 0, letter = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Coordinates in units of the icon: -0.5 … 0.5.
          const double x = (px + (sx + 0.5) / kSamples) / s - 0.5;
          const double y = (py + (sy + 0.5) / kSamples) / s - 0.5;
          if (roundedSquareDistance(x, y, 0.5, 0.27) > 0) continue;
          cover += 1;
          // A bold "O": an elliptic ring.
          const double outer = std::hypot(x / 0.25, y / 0.3);
          const double inner = std::hypot(x / 0.13, y / 0.18);
          if (outer <= 1 && inner >= 1) letter += 1;
        }
      }
      const double n = kSamples * kSamples;
      const double alpha = cover / n;
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
      if (alpha == 0) continue;
      // 135° gradient: top left to bottom right.
      const double t = std::clamp((px + py) / (2.0 * std::max(1, size - 1)), 0.0, 1.0);
      const double white = letter / cover;
      for (int c = 0; c < 3; ++c) {
        const double base = kFrom[c] + (kTo[c] - kFrom[c]) * t;
        out[c] = static_cast<std::uint8_t>(std::lround(base + (255 - base) * white));
      }
      out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  }
  return pixels;
}

}  // namespace orvalen
