#include <gtest/gtest.h>

#include <thread>

#include "ol/persistence/OLTableScope.h"

namespace {

TEST(OLThreadLocalTableTest, NestedScopesShareTheOutermostTableOfTheirOwnThreadOnly) {
  OLThreadLocalSaveTable& saves = OLThreadLocalSaveTable::Instance();
  ASSERT_EQ(saves.Get(), nullptr);
  {
    OLSaveTableScope outer;
    EXPECT_TRUE(outer.IsOwner());
    EXPECT_EQ(saves.Get(), &*outer);
    EXPECT_EQ(OLRestoreTableScope::Current(), nullptr);
    {
      OLSaveTableScope inner;
      EXPECT_FALSE(inner.IsOwner());
      EXPECT_EQ(&*inner, &*outer);
    }
    EXPECT_EQ(saves.Get(), &*outer);

    OLSaveTable* otherThreads = &*outer;
    std::thread([&] {
      EXPECT_EQ(saves.Get(), nullptr);
      OLSaveTableScope own;
      EXPECT_TRUE(own.IsOwner());
      otherThreads = &*own;
    }).join();
    EXPECT_NE(otherThreads, &*outer);
    EXPECT_EQ(saves.Get(), &*outer);
  }
  EXPECT_EQ(saves.Get(), nullptr);
}

}  // namespace
