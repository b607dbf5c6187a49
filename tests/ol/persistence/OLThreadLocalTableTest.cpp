#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ol/collections/OLCollectable.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/strings/OLCString.h"

namespace {

template <class Table>
class OLThreadLocalTableTest : public ::testing::Test {};

using TableKinds = ::testing::Types<OLSaveTable, OLRestoreTable>;
TYPED_TEST_SUITE(OLThreadLocalTableTest, TableKinds);

TYPED_TEST(OLThreadLocalTableTest, NestedScopesShareTheOutermostTableOfTheirOwnThreadOnly) {
  using Scope = OLTableScope<TypeParam>;
  ASSERT_EQ(Scope::Current(), nullptr);
  {
    Scope outer;
    EXPECT_TRUE(outer.IsOwner());
    EXPECT_EQ(Scope::Current(), &*outer);
    {
      Scope inner;
      EXPECT_FALSE(inner.IsOwner());
      EXPECT_EQ(&*inner, &*outer);
    }
    EXPECT_EQ(Scope::Current(), &*outer);

    TypeParam* otherThreads = &*outer;
    std::thread([&] {
      EXPECT_EQ(Scope::Current(), nullptr);
      Scope own;
      EXPECT_TRUE(own.IsOwner());
      otherThreads = &*own;
    }).join();
    EXPECT_NE(otherThreads, &*outer);
    EXPECT_EQ(Scope::Current(), &*outer);
  }
  EXPECT_EQ(Scope::Current(), nullptr);
}

TEST(OLThreadLocalTablesTest, SavesAndRestoresKeepTablesOfTheirOwn) {
  OLSaveTableScope save;
  EXPECT_EQ(OLRestoreTableScope::Current(), nullptr);
  OLRestoreTableScope restore;
  EXPECT_TRUE(restore.IsOwner());
  EXPECT_EQ(OLSaveTableScope::Current(), &*save);
}

// A save made by a thread-local object's destructor, after the thread let its kept table
// go, gets a table of its own and frees it (the sanitizers see a use after free or a leak).
TEST(OLThreadLocalTablesTest, ASaveWhileTheThreadEndsHasATableOfItsOwn) {
  static bool saved = false;
  struct SavesAtThreadEnd {
    ~SavesAtThreadEnd() {
      OLSaveTableScope table;
      OLCollectable object;
      int32_t index = -1;
      saved = table.IsOwner() && table->AddObject(&object, index) && index == 1;
    }
  };
  std::thread([] {
    thread_local SavesAtThreadEnd last;  // made first, so destroyed after the kept table
    static_cast<void>(&last);
    OLSaveTableScope first;
  }).join();
  EXPECT_TRUE(saved);
}

// A thread's outermost saves share one table, which each of them finds as new: only the
// nil object in it, the objects and string ids of the previous save numbered afresh.
TEST(OLThreadLocalTablesTest, EveryOutermostSaveOfAThreadStartsFromAnEmptyTable) {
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

// Counts the objects alive.
class Counted : public OLCollectable {
 public:
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  static inline int alive = 0;
};

// A restore that failed frees what it created and nothing else, and the next outermost
// restore of the thread starts from the nil object alone.
TEST(OLThreadLocalTablesTest, EachOutermostRestoreStartsEmptyAfterOneThatFailed) {
  Counted* adopted = new Counted;
  {
    OLRestoreTableScope failing;
    failing->AppendCreated(new Counted);
    failing->AppendCreated(adopted);
    failing->CompleteFrame(2);
    EXPECT_TRUE(failing->Adopt(adopted));
    failing->AppendClassId(7);
    failing->MarkFailed();
  }
  // The one nothing adopted was freed with the failed restore; its owner frees the other.
  EXPECT_EQ(Counted::alive, 1);
  std::unique_ptr<Counted> owned(adopted);

  OLRestoreTableScope next;
  EXPECT_FALSE(next->HasFailed());
  EXPECT_EQ(next->Count(), 1u);
  Counted created;
  OLCollectable* object = &created;
  EXPECT_TRUE(next->ObjectAt(0, object));
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(next->ObjectAt(1, object));
  next->AppendCreated(adopted);
  next->CompleteFrame(1);
  EXPECT_TRUE(next->Adopt(adopted));  // the failed restore's adoption is forgotten
  EXPECT_EQ(next->Count(), 2u);
}

}  // namespace
