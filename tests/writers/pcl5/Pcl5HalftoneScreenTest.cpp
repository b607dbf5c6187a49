// The PCL 5 writer's own halftone screen: every grey level prints its share of the cell
// (black all of it, white none), a lighter grey never prints a dot a darker one leaves
// white, and the dot grows from the cell's middle.

#include <gtest/gtest.h>

#include <cmath>

#include "writers/pcl5/Pcl5HalftoneScreen.h"

namespace {

constexpr int kCells = pcl5screen::kScreenSide * pcl5screen::kScreenSide;

// Dots the level prints: where the level is below the threshold.
int PrintedDots(const GDitherMatrix& screen, int level) {
  int printed = 0;
  for (uint32_t row = 0; row < screen.Height(); ++row) {
    for (uint32_t column = 0; column < screen.Width(); ++column) {
      if (level < screen.ThresholdAt(row, column)) ++printed;
    }
  }
  return printed;
}

TEST(Pcl5HalftoneScreen, EachGreyPrintsItsShareOfTheCellAndDarkerGreysPrintMore) {
  const GDitherMatrix screen = pcl5screen::MakeRoundDotScreen(600, 300);
  EXPECT_EQ(screen.Width(), pcl5screen::kScreenSide);
  EXPECT_EQ(screen.Height(), pcl5screen::kScreenSide);
  EXPECT_EQ(screen.XResolution(), 600);
  EXPECT_EQ(screen.YResolution(), 300);
  EXPECT_EQ(PrintedDots(screen, 0), kCells);
  EXPECT_EQ(PrintedDots(screen, 255), 0);
  int before = kCells;
  for (int level = 0; level <= 255; ++level) {
    const int printed = PrintedDots(screen, level);
    EXPECT_LE(printed, before) << level;
    EXPECT_NEAR(printed / double{kCells}, (255 - level) / 255.0, 1.0 / kCells + 1e-9) << level;
    before = printed;
  }
}

TEST(Pcl5HalftoneScreen, TheDotGrowsFromTheCellsMiddle) {
  const GDitherMatrix screen = pcl5screen::MakeRoundDotScreen(600, 600);
  const uint32_t middle = pcl5screen::kScreenSide / 2;
  // The four middle dots print first, the corners last.
  for (uint32_t row : {middle - 1, middle}) {
    for (uint32_t column : {middle - 1, middle}) EXPECT_GE(screen.ThresholdAt(row, column), 240);
  }
  const uint32_t last = pcl5screen::kScreenSide - 1;
  for (uint32_t row : {0u, last}) {
    for (uint32_t column : {0u, last}) EXPECT_LE(screen.ThresholdAt(row, column), 16);
  }
}

}  // namespace
