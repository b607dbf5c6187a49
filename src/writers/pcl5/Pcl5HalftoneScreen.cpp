#include "writers/pcl5/Pcl5HalftoneScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace pcl5screen {

namespace {

constexpr size_t kScreenCells = size_t{kScreenSide} * kScreenSide;

// The cell's distance from the screen's centre, squared (in half cells, so that it stays whole).
int DistanceFromCentre(size_t cell) {
  const int x = 2 * static_cast<int>(cell % kScreenSide) + 1 - kScreenSide;
  const int y = 2 * static_cast<int>(cell / kScreenSide) + 1 - kScreenSide;
  return x * x + y * y;
}

// The cell's angle around the centre, so that cells at the same distance join the dot in turn.
double AngleAroundCentre(size_t cell) {
  const double x = static_cast<double>(cell % kScreenSide) + 0.5 - kScreenSide / 2.0;
  const double y = static_cast<double>(cell / kScreenSide) + 0.5 - kScreenSide / 2.0;
  return std::atan2(y, x);
}

}  // namespace

GDitherMatrix MakeRoundDotScreen(uint16_t xResolution, uint16_t yResolution) {
  std::array<size_t, kScreenCells> order{};
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) {
    const int da = DistanceFromCentre(a);
    const int db = DistanceFromCentre(b);
    return da != db ? da < db : AngleAroundCentre(a) < AngleAroundCentre(b);
  });
  // The cell that joins the dot k-th (the dot prints where the level is below the
  // threshold) takes the k-th largest threshold.
  std::array<uint8_t, kScreenCells> thresholds{};
  for (size_t rank = 0; rank < kScreenCells; ++rank) {
    thresholds[order[rank]] = static_cast<uint8_t>(255 - rank * 255 / kScreenCells);
  }
  return GDitherMatrix(kScreenSide, kScreenSide, thresholds, xResolution, yResolution, 0, 0, 0);
}

}  // namespace pcl5screen
