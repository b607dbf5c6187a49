// The on-disk composite's file image is a stored format: a fixed sequence of stores,
// takes, replacements and a close must leave the very bytes pinned here.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/TestLeaf.h"
#include "model/core/MCountedRef.h"
#include "model/core/MPersistentComposite.h"
#include "model/ondisk/MPersistentCompositeOnDisk.h"
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"
#include "support/SandboxFileTest.h"
#include "support/Sha256.h"

namespace model::test {
namespace {

class OnDiskCompositeImageTest : public plat::test::SandboxFileTest {};

// Serial numbers are record keys: they are set, not drawn from the process's counter.
MPersistentObject* Leaf(int32_t serial, uint16_t value) {
  auto* leaf = new TestLeaf(serial % 7, value);
  leaf->SetSerialNumber(serial);
  return leaf;
}

TEST_F(OnDiskCompositeImageTest, StoresTakesAndReplacementsLeaveThePinnedImage) {
  {
    MPersistentCompositeOnDisk composite(OLWString(path_.c_str(), OLWString::ascii), 0, 0);
    for (int32_t serial = 1; serial <= 60; ++serial)
      composite.StoreObject(MCountedRef(Leaf(serial, static_cast<uint16_t>(serial * 3))));
    auto* tree = new MPersistentComposite(9);
    tree->SetSerialNumber(500);
    for (int32_t serial = 501; serial <= 505; ++serial) tree->Add(Leaf(serial, 7));
    composite.StoreObject(MCountedRef(tree));
    std::unique_ptr<MCountedPtrIterator> iterator(composite.NewIterator());
    auto& records = static_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
    for (int position = 0; records.Advance(); ++position) {
      if (position % 3 == 0) records.RemoveCurrent();
      else if (position % 5 == 1) records.ReplaceCurrentCounted(MCountedRef(Leaf(1000 + position, 1)));
    }
    for (int32_t serial = 61; serial <= 70; ++serial) composite.StoreObject(MCountedRef(Leaf(serial, 11)));
    ASSERT_EQ(composite.HasError(), 0);
  }
  const std::vector<uint8_t> bytes = FileBytes();
  EXPECT_EQ(bytes.size(), 6412u);
  EXPECT_EQ(plat::test::Sha256Hex(bytes), "66099b7a668438f883bb5232c4952404c5d29174c10b0a038ff64e1676f2f289");
}

}  // namespace
}  // namespace model::test
