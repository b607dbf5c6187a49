/*
 * Takes a path of graphics through a file and back, and checks what it refuses and answers when
 * empty. The fixture's Save and Restore share one sandbox path: a test saves an object, may change
 * the bytes in memory, and Restore writes them over the file before reading it. The other tests
 * build paths and a base peripheral in memory and look at their answers, many of them to null
 * arguments.
 */
#include "pipeline/graphics/GPathGraphic.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentComposite.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "pipeline/GPeripheral.h"
#include "support/SandboxFileTest.h"

namespace pipeline::test {
namespace {

class GPathGraphicFileTest : public plat::test::SandboxFileTest {
 protected:
  std::vector<uint8_t> Save(const OLCollectable* object) {
    {
      // The inner scope ends the file object's life before FileBytes reads the path again, so no
      // written byte can still wait in a buffer.
      OLBinaryFile file(path_.c_str(), "wb+");
      OLSaveObjectToFile(file, object);
    }
    return FileBytes();
  }
  // The caller owns the restored object; null means that the restore failed.
  GPathGraphic* Restore(const std::vector<uint8_t>& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return ReadPtrFromFile<GPathGraphic>(file);
  }
};

GPathGraphic* NestedPath() {
  auto* outer = new GPathGraphic(nullptr, 3);
  outer->SetFlag();
  outer->Add(new GPathGraphic(nullptr, 4));
  return outer;
}

TEST_F(GPathGraphicFileTest, RoundTripWritesItsStoredSize) {
  std::unique_ptr<GPathGraphic> path(NestedPath());
  std::vector<uint8_t> bytes = Save(path.get());
  EXPECT_EQ(bytes.size(), path->RecursiveStoredSize());
  std::unique_ptr<GPathGraphic> restored(Restore(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(path.get()));
  EXPECT_EQ(restored->GetFlags(), 1);
  std::unique_ptr<GPathGraphic> copy(path->CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(path.get()));
}

TEST_F(GPathGraphicFileTest, StoredVersion2KeepsTheChildrenAndFlagZero) {
  std::unique_ptr<GPathGraphic> path(NestedPath());
  std::vector<uint8_t> bytes = Save(path.get());
  // The last eight bytes are two little-endian words, version and flag, so changing the low byte
  // is enough. The children stand before them and are still read.
  bytes[bytes.size() - 8] = 2;  // the path's own version, before its flag word
  std::unique_ptr<GPathGraphic> restored(Restore(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetFlags(), 0);
  EXPECT_EQ(restored->Count(), 1);
}

TEST_F(GPathGraphicFileTest, ChildThatIsNoGraphicFailsTheRestore) {
  auto* path = new GPathGraphic(nullptr, 3);
  std::unique_ptr<GPathGraphic> holder(path);
  // Children().Add goes round the check in the path's own Add, which would refuse this object, so
  // the saved file really holds a child that is no graphic.
  path->Children().Add(new MPersistentComposite(9));
  EXPECT_EQ(Restore(Save(path)), nullptr);
}

TEST(GPathGraphic, NonGraphicsAreRefusedAndAnEmptyPathHasNoBounds) {
  GPathGraphic path(nullptr, 1);
  path.Add(new MPersistentComposite(2));
  EXPECT_EQ(path.Count(), 0);
  // Starts with ones so that the clearing shows even though the call answers false.
  GRect bounds{1, 1, 1, 1};
  EXPECT_FALSE(path.BoundingBox(bounds));
  EXPECT_EQ(bounds, GRect());
  EXPECT_EQ(path.AsComposite(), nullptr);
  std::unique_ptr<MCountedPtrIterator> iterator(path.NewIterator());
  EXPECT_FALSE(iterator->Advance());
}

TEST(GPeripheral, BaseSettersChangeNothingAndJobOperationsMoveTheState) {
  GPeripheral peripheral(76);
  EXPECT_EQ(peripheral.SetValueAttribute(nullptr), 0);
  EXPECT_EQ(peripheral.SetMedia(nullptr), 0);
  EXPECT_EQ(peripheral.StartDocument(nullptr), 0);
  EXPECT_TRUE(peripheral.IsInDocument());
  peripheral.StartPage(nullptr);
  EXPECT_TRUE(peripheral.IsInPage());
  EXPECT_EQ(peripheral.AbortJob(nullptr), 0);
  EXPECT_FALSE(peripheral.IsInDocument());
  ASSERT_NE(peripheral.GetAttributes(), nullptr);
  EXPECT_EQ(peripheral.GetAttributes()->Id(), 198);
  GPathGraphic path(nullptr, 1);
  EXPECT_EQ(path.Execute(&peripheral), 0);
  peripheral.AddParent(&peripheral);
  // Null matches no entry, so the one parent added above stays listed.
  peripheral.RemoveParent(nullptr);
  EXPECT_EQ(peripheral.Parents().size(), 1u);
}

}  // namespace
}  // namespace pipeline::test
