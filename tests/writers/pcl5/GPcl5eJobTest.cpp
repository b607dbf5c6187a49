// The PCL 5 writer's job and page protocol and its stored form.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "pipeline/PipelineFiles.h"
#include "writers/pcl5/Pcl5eFixture.h"

namespace pcl5test {
namespace {

class Pcl5eJob : public Pcl5eFixture {};

TEST_F(Pcl5eJob, AnEmptyPageWithoutPaperIsResetOrientationFrameAndCopies) {
  ASSERT_EQ(StartDocument(), 0);
  EXPECT_EQ(Bytes(), Esc("~E~&u600D~*t600R"));
  const std::string page = BytesOf([&] {
    ASSERT_EQ(StartPage(), 0);
    ASSERT_EQ(EndPage(), 0);
  });
  EXPECT_EQ(Show(page), Show(Esc("~&l0O~&l0E~*p0x14Y~*pR~*p0x0Y~*c0T~&l1X\x0C")));
  ASSERT_EQ(EndDocument(), 0);
}

}  // namespace
}  // namespace pcl5test
