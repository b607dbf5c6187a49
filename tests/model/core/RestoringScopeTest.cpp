#include <gtest/gtest.h>

#include <thread>

#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"

namespace {

// A scope marks its object while it lasts, nested scopes mark theirs on top, and each
// thread sees its own scopes only.
TEST(RestoringScopeTest, MarksTheObjectsOfTheOpenScopesOfItsOwnThread) {
  MPersistentObject outer;
  MPersistentObject inner;
  MPersistentObject unmarked;
  EXPECT_FALSE(model::RestoringScope::Marks(&outer));
  {
    model::RestoringScope outerScope(&outer);
    {
      model::RestoringScope innerScope(&inner);
      EXPECT_TRUE(model::RestoringScope::Marks(&outer));
      EXPECT_TRUE(model::RestoringScope::Marks(&inner));
      EXPECT_FALSE(model::RestoringScope::Marks(&unmarked));
      std::thread([&] { EXPECT_FALSE(model::RestoringScope::Marks(&outer)); }).join();
    }
    EXPECT_TRUE(model::RestoringScope::Marks(&outer));
    EXPECT_FALSE(model::RestoringScope::Marks(&inner));
  }
  EXPECT_FALSE(model::RestoringScope::Marks(&outer));
}

}  // namespace
