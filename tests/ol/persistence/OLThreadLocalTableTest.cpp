#include <gtest/gtest.h>

#include <thread>

#include "ol/collections/OLCollectable.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/strings/OLCString.h"

namespace {

TEST(OLThreadLocalTableTest, NestedScopesShareTheOutermostTableOfTheirOwnThreadOnly) {
  using Saves = OLThreadLocalSaveTable;
  using Restores = OLThreadLocalRestoreTable;
  ASSERT_EQ(Saves::Get(), nullptr);
  {
    OLSaveTableScope outer;
    EXPECT_TRUE(outer.IsOwner());
    EXPECT_EQ(Saves::Get(), &*outer);
    EXPECT_EQ(Restores::Get(), nullptr);
    {
      OLSaveTableScope inner;
      EXPECT_FALSE(inner.IsOwner());
      EXPECT_EQ(&*inner, &*outer);
    }
    EXPECT_EQ(Saves::Get(), &*outer);

    OLSaveTable* otherThreads = &*outer;
    std::thread([&] {
      EXPECT_EQ(Saves::Get(), nullptr);
      OLSaveTableScope own;
      EXPECT_TRUE(own.IsOwner());
      otherThreads = &*own;
    }).join();
    EXPECT_NE(otherThreads, &*outer);
    EXPECT_EQ(Saves::Get(), &*outer);
  }
  EXPECT_EQ(Saves::Get(), nullptr);
}

// A thread's outermost saves share one table, which each of them finds as new: only the
// nil object in it, the objects and string ids of the previous save numbered afresh.
TEST(OLThreadLocalTableTest, EveryOutermostSaveOfAThreadStartsFromAnEmptyTable) {
  OLCollectable object;
  OLSaveTable* first = nullptr;
  for (int save = 0; save < 2; ++save) {
    OLSaveTableScope table;
    ASSERT_TRUE(table.IsOwner());
    if (first == nullptr) first = &*table;
    EXPECT_EQ(&*table, first);
    EXPECT_EQ(table->Count(), 1);
    int32_t index = -1;
    EXPECT_FALSE(table->AddObject(OLNilObject(), index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(table->AddObject(&object, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(table->AddStringId(OLCString("KeptTableClass"), index));
    EXPECT_EQ(index, 2);
  }
  EXPECT_EQ(OLSaveTableScope::Current(), nullptr);
}

}  // namespace
