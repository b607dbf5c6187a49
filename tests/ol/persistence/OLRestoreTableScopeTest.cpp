// A thread's restore table: nested scopes share the outermost one's, other threads have
// their own, and each outermost restore starts from the nil object alone, with the
// objects a failed restore made freed when it closed and nothing of it left for the next.

#include "ol/persistence/OLTableScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ol/collections/OLCollectable.h"

namespace ol::test {
namespace {

// Counts the objects alive.
class Counted : public OLCollectable {
 public:
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  static inline int alive = 0;
};

TEST(OLRestoreTableScopeTest, NestedScopesShareTheOutermostTableOfTheirOwnThreadOnly) {
  ASSERT_EQ(OLRestoreTableScope::Current(), nullptr);
  {
    OLRestoreTableScope outer;
    EXPECT_TRUE(outer.IsOwner());
    EXPECT_EQ(OLRestoreTableScope::Current(), &*outer);
    {
      OLRestoreTableScope inner;
      EXPECT_FALSE(inner.IsOwner());
      EXPECT_EQ(&*inner, &*outer);
    }
    EXPECT_EQ(OLRestoreTableScope::Current(), &*outer);

    OLRestoreTable* otherThreads = &*outer;
    std::thread([&] {
      EXPECT_EQ(OLRestoreTableScope::Current(), nullptr);
      OLRestoreTableScope own;
      EXPECT_TRUE(own.IsOwner());
      otherThreads = &*own;
    }).join();
    EXPECT_NE(otherThreads, &*outer);
  }
  EXPECT_EQ(OLRestoreTableScope::Current(), nullptr);
}

TEST(OLRestoreTableScopeTest, EachOutermostRestoreStartsEmptyAfterOneThatFailed) {
  Counted* adopted = new Counted;
  {
    OLRestoreTableScope failing;
    failing->AppendCreated(new Counted);
    failing->AppendCreated(adopted);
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
  EXPECT_TRUE(next->Adopt(adopted));  // the failed restore's adoption is forgotten
  EXPECT_EQ(next->Count(), 2u);
}

}  // namespace
}  // namespace ol::test
