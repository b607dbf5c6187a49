#pragma once

#include <gtest/gtest.h>

namespace plat::test {

// Base fixture: every test starts on a fresh simulated machine, and a message box
// that the test did not script fails it.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace plat::test
