/*
 * Checks that an angle is held in degrees from 0 up to but not including 360, whether constructed
 * or assigned, and that sine and cosine read it as degrees.
 */
#include "writers/fonts/GAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GAngleTest, AssignmentBringsTheValueIntoOneTurn) {
  struct Case {
    float assigned;
    float expected;
  };
  // 725 loses two turns to give 5, and -725 gains three to give 355; 360 itself becomes 0.
  const Case cases[] = {{725.0F, 5.0F},   {-30.0F, 330.0F}, {-725.0F, 355.0F}, {360.0F, 0.0F},
                        {0.0F, 0.0F},     {359.5F, 359.5F}, {-360.0F, 0.0F},   {720.25F, 0.25F},
                        {-0.0F, 0.0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assigned);
    GAngle angle;
    angle = c.assigned;
    EXPECT_FLOAT_EQ(angle.Value(), c.expected);
    EXPECT_FLOAT_EQ(GAngle(c.assigned).Value(), c.expected);
  }
}

// Subtracting whole turns one by one would never bring these into range.
TEST(GAngleTest, ValuesNoTurnBringsIntoRangeStandForNoTurn) {
  for (float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(GAngle(value).Value(), 0.0F);
  }
  // Floats of this size lie much further apart than 360, so only the range is checked, not a
  // value.
  const float huge = GAngle(3.0e38F).Value();
  EXPECT_GE(huge, 0.0F);
  EXPECT_LT(huge, 360.0F);
}

TEST(GAngleTest, SineAndCosineTakeDegrees) {
  EXPECT_NEAR(GAngle(90.0F).Sine(), 1.0F, 1e-6F);
  EXPECT_NEAR(GAngle(90.0F).Cosine(), 0.0F, 1e-6F);
  EXPECT_NEAR(GAngle(-60.0F).Cosine(), 0.5F, 1e-6F);
}

}  // namespace
