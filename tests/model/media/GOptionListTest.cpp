/*
 * Checks two list attributes that carry a key, a value and a run of 16-bit items, one filled item
 * by item and the other in pairs. Access by index, equivalence and copying come first. The file
 * tests then build the stored form by hand, because the version number decides whether items are
 * read at all, and damage it to see the restore fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/ModelFileFixture.h"
#include "model/attributes/GBookletComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GOptMediaComposite.h"

namespace model::test {
namespace {


TEST(GOptMediaCompositeTest, ItemAtAnswersFFFFOutsideTheItems) {
  GOptMediaComposite list(2, 0);
  EXPECT_EQ(list.ItemAt(0), GShortListAttribute::kNoItem);
  for (int16_t code : {1, 2, 26}) list.Append(code);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAt(0), 1);
  EXPECT_EQ(list.ItemAt(2), 26);
  // The casts are needed because a signed -1 would not compare equal to 0xFFFF. The answer for a
  // missing item has the same bits as a stored -1, so Count is what tells them apart.
  EXPECT_EQ(static_cast<uint16_t>(list.ItemAt(3)), 0xFFFF);
  EXPECT_EQ(static_cast<uint16_t>(list.ItemAt(-1)), 0xFFFF);
  EXPECT_EQ(list.TrayNumber(), 2);
  std::unique_ptr<MCountedPtrIterator> children(list.NewIterator());
  ASSERT_NE(children, nullptr);
  // The iterator exists but yields nothing, since the items are plain numbers and not child
  // objects.
  EXPECT_FALSE(children->Advance());
  EXPECT_EQ(list.ApplyTo(nullptr), 1);
  EXPECT_TRUE(list.IsDerivedFrom(796));
  EXPECT_TRUE(list.IsDerivedFrom(753));
  EXPECT_FALSE(list.IsDerivedFrom(794));
}

TEST(GOptMediaCompositeTest, EquivalenceIgnoresTheValueButNotKeyItemsOrClass) {
  GOptMediaComposite a(2, 1);
  GOptMediaComposite b(2, 9);
  for (auto* list : {&a, &b}) list->Append(5);
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  GOptMediaComposite otherTray(3, 1);
  otherTray.Append(5);
  EXPECT_FALSE(a.IsEquivalentTo(&otherTray));
  b.Append(6);
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  // This has the same key and items as b, and the value is not compared, so the class alone makes
  // the difference.
  GBookletComposite booklet(2, 1);
  booklet.AppendPair(5, 6);
  EXPECT_FALSE(b.IsEquivalentTo(&booklet));
}

TEST(GBookletCompositeTest, CopyKeepsItsItemsWhenTheSourceIsDeleted) {
  auto source = std::make_unique<GBookletComposite>(4, 7);
  source->AppendPair(1, 2);
  source->AppendPair(3, -1);
  std::unique_ptr<GBookletComposite> copy(source->CreateCopy());
  // Deleting the source before reading the copy shows that the copy does not lean on the source's
  // items. Two pairs count as four items.
  source.reset();
  EXPECT_EQ(copy->Key(), 4);
  EXPECT_EQ(copy->Value(), 7);
  ASSERT_EQ(copy->Count(), 4);
  EXPECT_EQ(copy->ItemAt(1), 2);
  EXPECT_EQ(copy->ItemAt(3), -1);
}

class GOptionListFileTest : public ModelFileFixture {};

// Magic, class id, root part (version, id, serial), attribute part (version, changed).
Bytes Header(uint16_t classId) {
  Bytes bytes;
  Put32(bytes, 0x8888);
  Put16(bytes, classId);
  for (uint32_t word : {1u, 0u, 0u, 1u, 1u}) Put32(bytes, word);
  return bytes;
}

TEST_F(GOptionListFileTest, StoredListIsVersionTwoKeyValueCountAndItems) {
  GBookletComposite booklet(4, -2);
  booklet.AppendPair(10, 11);
  // The expected header has serial number 0, so the list's own must be cleared before saving.
  booklet.ClearSerialNumbers();
  Bytes expected = Header(GBookletComposite::kClassId);
  Put32(expected, 2);
  Put16(expected, 4);
  Put16(expected, 0xFFFE);
  // The count is in items, not pairs, so one pair is stored as 2. The value -2 above it is written
  // as 0xFFFE.
  Put32(expected, 2);
  Put16(expected, 10);
  Put16(expected, 11);
  EXPECT_EQ(Save(&booklet), expected);
  EXPECT_EQ(booklet.RecursiveStoredSize(), expected.size());
  std::unique_ptr<GBookletComposite> restored(Restore<GBookletComposite>(expected));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&booklet));
  EXPECT_EQ(restored->Value(), -2);
}

TEST_F(GOptionListFileTest, OlderVersionsReadTheItemsAndLaterOnesOnlyKeyAndValue) {
  for (uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(version);
    Bytes bytes = Header(GOptMediaComposite::kClassId);
    Put32(bytes, version);
    Put16(bytes, 7);
    Put16(bytes, 8);
    // For version 3 the data ends after key and value, and the list must restore without items and
    // without failing.
    if (version <= 2) {
      Put32(bytes, 1);
      Put16(bytes, 26);
    }
    std::unique_ptr<GOptMediaComposite> restored(Restore<GOptMediaComposite>(bytes));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->TrayNumber(), 7);
    EXPECT_EQ(restored->Value(), 8);
    EXPECT_EQ(restored->Count(), version <= 2 ? 1 : 0);
  }
}

TEST_F(GOptionListFileTest, DamagedListsFailTheRestore) {
  // The count follows 26 leading bytes and 8 more for version, key and value, and raising its high
  // byte claims far more items than are stored. The last damage keeps a single byte of the
  // two-byte key.
  const std::pair<const char*, std::function<void(Bytes&)>> damages[] = {
      {"count beyond the items", [](Bytes& b) { b[4 + 2 + 12 + 8 + 8 + 3] = 0x7F; }},
      {"last item cut", [](Bytes& b) { b.pop_back(); }},
      {"key cut", [](Bytes& b) { b.resize(4 + 2 + 12 + 8 + 4 + 1); }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    GOptMediaComposite list(1, 0);
    list.Append(3);
    Bytes bytes = Save(&list);
    damage(bytes);
    EXPECT_EQ(Restore<GOptMediaComposite>(bytes), nullptr);
  }
}

}  // namespace
}  // namespace model::test
