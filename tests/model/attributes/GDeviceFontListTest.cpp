/*
 * Checks the device font lists: lookups, copies, merging of composites, and saving and restoring,
 * including damaged bytes. FilledList supplies a list with two fonts, a tag and both name maps.
 * The file tests save such an object, patch the bytes at offsets counted from the list's own part,
 * and expect Restore to give either an equal object or null. These offsets follow the stored
 * layout of version, count, descriptions, tag and two maps, with the low byte of a number first,
 * so a change of that layout has to be carried over here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontList.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"
#include "model/values/GPersistableULong.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"

namespace model::test {
namespace {

// Fonts made here differ in name and weight alone. The default weight 400 lies below the 500 that
// the search test asks for.
GDeviceFontDescription Font(const char* name, uint16_t weight = 400) {
  GDeviceFontDescription::Fields fields;
  fields.name = name;
  fields.data = "sel";
  fields.weight = weight;
  GIntList symbolSets(4);
  symbolSets.Append(277);
  return GDeviceFontDescription(fields, symbolSets);
}

// The list and its entries are made with new; the font list that receives the result through a
// setter takes it over.
MAssociationList* Names(std::initializer_list<std::pair<uint32_t, const char*>> entries) {
  auto* names = new MAssociationList();
  for (auto [code, name] : entries) {
    names->Add(new MPersistentAssociation(new GPersistableULong(code), new GStringAttribute(name, 0), 0));
  }
  return names;
}

// The entry "Whole" is there to catch a wrong lookup: 0x10041 reduced to its low 16 bits is 0x41,
// so NameForCode has to find "Low", and a search by the whole code would find "Whole".
GDeviceFontList* FilledList(int32_t id) {
  auto* list = new GDeviceFontList(id);
  list->Add(Font("Courier"));
  list->Add(Font("Times", 700));
  list->SetTag(5);
  list->SetCodeNames(Names({{0x41, "Low"}, {0x10041, "Whole"}}));
  list->SetAltCodeNames(Names({{0x10041, "Alt"}}));
  return list;
}

TEST(GDeviceFontListTest, NameForCodeUsesTheLow16BitsAndNameForAltCodeTheWholeCode) {
  std::unique_ptr<GDeviceFontList> list(FilledList(attr::kFontList415));
  EXPECT_STREQ(list->NameForCode(0x10041), "Low");
  EXPECT_STREQ(list->NameForAltCode(0x10041), "Alt");
  // The alternate map holds 0x10041 and nothing for 0x41, so the short code finds no name.
  EXPECT_EQ(list->NameForAltCode(0x41), nullptr);
  EXPECT_EQ(list->NameForCode(0x42), nullptr);
  // A list that was never given maps answers null as well.
  GDeviceFontList empty(0);
  EXPECT_EQ(empty.NameForCode(0x41), nullptr);
}

// Equivalence leaves out the tag, as the copy with tag 99 shows. Clear on the original drops
// fonts, tag and maps, and the copy still finds its names because it has maps of its own.
TEST(GDeviceFontListTest, CopiesAreEquivalentIndependentAndIgnoreTheTag) {
  std::unique_ptr<GDeviceFontList> list(FilledList(attr::kFontList415));
  std::unique_ptr<GDeviceFontList> copy(list->CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(list.get()));
  EXPECT_NE(copy->CodeNames(), list->CodeNames());
  copy->SetTag(99);
  EXPECT_TRUE(copy->IsEquivalentTo(list.get()));
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Tag(), 0u);
  EXPECT_EQ(list->CodeNames(), nullptr);
  EXPECT_STREQ(copy->NameForCode(0x41), "Low");
  EXPECT_FALSE(copy->IsEquivalentTo(list.get()));
  GDeviceFontDescription second;
  // GetAt fills the caller's object and reports an index outside 0 to 1 by returning false.
  ASSERT_TRUE(copy->GetAt(1, second));
  EXPECT_EQ(second.Name(), "Times");
  EXPECT_FALSE(copy->GetAt(2, second));
  EXPECT_FALSE(copy->GetAt(-1, second));
}

TEST(GDeviceFontListTest, FindFirstLendsTheFirstAcceptedDescription) {
  std::unique_ptr<GDeviceFontList> list(FilledList(0));
  // The second argument is the caller's pointer handed through untyped, so it must point to a
  // uint16_t as the cast expects.
  auto heavy = [](const GDeviceFontDescription* font, void* minimum) {
    return font->Weight() >= *static_cast<uint16_t*>(minimum) ? 1 : 0;
  };
  uint16_t minimum = 500;
  // The result points at a description inside the list, so the test must not free it. Courier with
  // 400 is passed over and Times with 700 is the first to reach 500; nothing reaches 900.
  const GDeviceFontDescription* found = nullptr;
  ASSERT_TRUE(list->FindFirst(heavy, &minimum, found));
  EXPECT_EQ(found->Name(), "Times");
  minimum = 900;
  EXPECT_FALSE(list->FindFirst(heavy, &minimum, found));
}

class GDeviceFontListFileTest : public ModelFileFixture {};

// Offset of the list's own part in a saved list: magic, class id, root part.
constexpr size_t kFontListOwnPart = 4 + 2 + 12;

TEST_F(GDeviceFontListFileTest, ListRoundTripsWithDescriptionsTagAndMaps) {
  std::unique_ptr<GDeviceFontList> list(FilledList(attr::kFontList415));
  Bytes bytes = Save(list.get());
  EXPECT_EQ(bytes.size(), list->RecursiveStoredSize());
  std::unique_ptr<GDeviceFontList> restored(Restore<GDeviceFontList>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(list.get()));
  // The tag needs a check of its own, since equivalence ignores it.
  EXPECT_EQ(restored->Tag(), 5u);
  EXPECT_STREQ(restored->NameForAltCode(0x10041), "Alt");
}

TEST_F(GDeviceFontListFileTest, OlderVersionsRestoreWithoutTagOrMaps) {
  GDeviceFontList list(attr::kFontList415);
  list.Add(Font("Courier"));
  list.SetTag(7);
  Bytes current = Save(&list);
  // The cuts below count back from the end, so the list must fill the bytes exactly. The last 12
  // bytes hold the two absent maps and the 4 before them the tag; a list with maps would need
  // other cuts.
  ASSERT_EQ(current.size(), list.RecursiveStoredSize());
  // Version 2: everything up to the tag; version 1: up to the descriptions.
  Bytes second(current.begin(), current.end() - 12);
  // The version opens the list's own part, at offset 4 + 2 + 12 = 18, and its low byte comes
  // first.
  second[kFontListOwnPart] = 2;
  Bytes first(current.begin(), current.end() - 16);
  first[kFontListOwnPart] = 1;
  std::unique_ptr<GDeviceFontList> restored(Restore<GDeviceFontList>(second));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Tag(), 7u);
  EXPECT_EQ(restored->CodeNames(), nullptr);
  EXPECT_EQ(restored->Count(), 1);
  restored.reset(Restore<GDeviceFontList>(first));
  ASSERT_NE(restored, nullptr);
  // Without a stored tag the restored one is 0 instead of 7, and the lists still count as
  // equivalent.
  EXPECT_EQ(restored->Tag(), 0u);
  EXPECT_EQ(restored->Count(), 1);
  EXPECT_TRUE(restored->IsEquivalentTo(&list));
}

TEST_F(GDeviceFontListFileTest, DamagedListsFailWithoutLeakOrDoubleFree) {
  // A description saved alone carries the 4 bytes of magic in front; without them this is the
  // length it takes inside a list.
  const size_t fontFrame = Save(std::make_unique<GDeviceFontDescription>(Font("Courier")).get()).size() - 4;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  // The count sits 4 bytes into the own part. Setting its highest byte turns 2 into 0x7F000002,
  // far more than the bytes can supply. The first description starts at 8, after version and
  // count.
  const Case cases[] = {
      {"count beyond the descriptions", [](Bytes& b) { b[kFontListOwnPart + 4 + 3] = 0x7F; }},
      {"second description a back reference to the first",
       [&](Bytes& b) {
         const auto at = b.begin() + static_cast<long>(kFontListOwnPart + 8 + fontFrame);
         // A back reference is the marker 0xFFFF and a four-byte object number. The list is object
         // 1 and its first description object 2, so one description would end up with two places
         // in the list.
         const Bytes reference = {0xFF, 0xFF, 2, 0, 0, 0};
         b.erase(at, at + static_cast<long>(fontFrame));
         // The position is worked out again because erasing from a vector invalidates iterators
         // from that point on.
         b.insert(b.begin() + static_cast<long>(kFontListOwnPart + 8 + fontFrame), reference.begin(), reference.end());
       }},
      {"description of another class",
       [](Bytes& b) {
         b[kFontListOwnPart + 8] = static_cast<uint8_t>(GValueAttribute::kClassId);
         b[kFontListOwnPart + 9] = static_cast<uint8_t>(GValueAttribute::kClassId >> 8);
       }},
      {"map cut short", [](Bytes& b) { b.resize(b.size() - 9); }},
  };
  // Each case damages bytes saved afresh. Null shows that the restore was refused; a leak or
  // double free shows when the tests run under a memory checker.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GDeviceFontList> list(FilledList(attr::kFontList415));
    Bytes bytes = Save(list.get());
    c.damage(bytes);
    EXPECT_EQ(Restore<GDeviceFontList>(bytes), nullptr);
  }
}

// A description is owned by its list alone; a back reference in its place to an object
// that nothing owns (an item of a library list) fails the restore, which then frees
// that object too instead of leaving it adopted by nobody.
TEST(GDeviceFontListStreamTest, DescriptionReferringToAnUnownedObjectFailsWithoutLeak) {
  GDeviceFontDescription unowned = Font("Courier");
  GDeviceFontList list(attr::kFontList415);
  list.Add(unowned);
  // The items are stack objects that this list does not own, so it is cleared before they go out
  // of scope.
  OLSlistCollectables items;
  items.Append(&unowned);
  items.Append(&list);
  const auto saved = [](const OLCollectable* object) {
    OLMemoryStreamBuf sink;
    OLBinaryOutStream out(sink);
    OLSaveObject(out, object);
    return sink.Bytes();
  };
  Bytes bytes = saved(&items);
  items.Clear();
  // The list's own copy of the description is the second frame of the same bytes.
  const Bytes frame = saved(&unowned);
  // The first match is the item itself. Searching on from one byte later finds the copy held by
  // the font list.
  auto copy = std::search(bytes.begin() + 1, bytes.end(), frame.begin(), frame.end());
  copy = std::search(copy + 1, bytes.end(), frame.begin(), frame.end());
  // Erasing at the end iterator would be undefined, so the test stops here if the copy was not
  // found.
  ASSERT_NE(copy, bytes.end());
  // In a plain stream the reference is '@' and a four-byte number. Number 2 is the unowned
  // description, saved right after the item list.
  const Bytes reference = {'@', 2, 0, 0, 0};
  copy = bytes.erase(copy, copy + static_cast<long>(frame.size()));
  bytes.insert(copy, reference.begin(), reference.end());
  OLMemoryStreamBuf source(bytes);
  OLBinaryInStream in(source);
  OLCollectable* restored = nullptr;
  EXPECT_FALSE(OLTryRestoreObject(in, restored));
  EXPECT_EQ(restored, nullptr);
}

TEST_F(GDeviceFontListFileTest, MapThatIsNoAssociationListFailsTheRestore) {
  GDeviceFontList list(0);
  // With no descriptions in the list, the map begins at a fixed place, 12 bytes into the own part.
  list.SetCodeNames(new MAssociationList());
  Bytes bytes = Save(&list);
  // The code-name map's frame follows version, count and tag: make it a plain composite.
  bytes[kFontListOwnPart + 12] = static_cast<uint8_t>(MPersistentComposite::kClassId);
  bytes[kFontListOwnPart + 13] = static_cast<uint8_t>(MPersistentComposite::kClassId >> 8);
  EXPECT_EQ(Restore<GDeviceFontList>(bytes), nullptr);
}

std::vector<int32_t> ListIds(GDeviceFontListComposite& composite) {
  std::vector<int32_t> ids;
  // The iterator belongs to the caller and starts before the first list, so Advance comes before
  // each Current.
  std::unique_ptr<MCountedPtrIterator> lists(composite.NewIterator());
  while (lists->Advance()) ids.push_back(lists->Current()->Id());
  return ids;
}

TEST(GDeviceFontListCompositeTest, MergeReplacesListsOfTheSameIdAndPutsNewOnesFirst) {
  GDeviceFontListComposite target;
  EXPECT_EQ(target.Id(), attr::kDeviceFontLists);
  target.Add(new GDeviceFontList(attr::kAddedFontList));
  target.Add(new GDeviceFontList(420));
  GDeviceFontListComposite source;
  source.Add(FilledList(attr::kFontList415));
  source.Add(FilledList(attr::kAddedFontList));
  // List 416 is replaced where it stands, 415 is new and goes to the front, and 420 stays. The
  // replacement is a copy, so each composite keeps its own object.
  target.MergeFrom(source);
  EXPECT_EQ(ListIds(target), (std::vector<int32_t>{415, 416, 420}));
  auto* replaced = static_cast<GDeviceFontList*>(target.FindListById(attr::kAddedFontList));
  EXPECT_EQ(replaced->Count(), 2);
  EXPECT_NE(replaced, source.FindListById(attr::kAddedFontList));
}

TEST(GDeviceFontListCompositeTest, EnclosingTreeFindsDoNotEnterTheComposite) {
  MPersistentComposite tree(1);
  auto* composite = new GDeviceFontListComposite();
  composite->Add(new GDeviceFontList(attr::kFontList415));
  tree.Add(composite);
  // A search from the tree finds the composite but none of the lists inside; FindListById on the
  // composite is the way to reach them.
  EXPECT_EQ(tree.FindById(attr::kFontList415), nullptr);
  EXPECT_EQ(tree.FindById(attr::kDeviceFontLists), composite);
  EXPECT_NE(composite->FindListById(attr::kFontList415), nullptr);
  GDeviceFontListComposite copies;
  copies.AddDeepCopies(composite);
  EXPECT_EQ(copies.Count(), 1);
  EXPECT_NE(copies.FindListById(attr::kFontList415), composite->FindListById(attr::kFontList415));
}

TEST_F(GDeviceFontListFileTest, CompositeRoundTripsAndRefusesAListPointingAtItsOwnComposite) {
  GDeviceFontListComposite composite;
  composite.Add(FilledList(attr::kFontList415));
  Bytes bytes = Save(&composite);
  EXPECT_EQ(bytes.size(), composite.RecursiveStoredSize());
  std::unique_ptr<GDeviceFontListComposite> restored(Restore<GDeviceFontListComposite>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&composite));
  std::unique_ptr<GDeviceFontListComposite> copy(composite.CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(&composite));

  // The embedded composite's first child replaced by a back reference to the embedded
  // composite itself (object 2 of the graph).
  GDeviceFontListComposite single;
  single.Add(new GDeviceFontList(0));
  Bytes selfBytes = Save(&single);
  // The offset is 44: magic, class id and root part, the outer version, the embedded composite's
  // class id and root part, and 8 more bytes before its first child. The bytes are cut there and
  // six are added, which would make the composite its own child.
  const size_t child = 4 + 2 + 12 + 4 + 2 + 12 + 8;
  selfBytes.resize(child);
  for (uint8_t byte : {0xFF, 0xFF, 2, 0, 0, 0}) selfBytes.push_back(byte);
  EXPECT_EQ(Restore<GDeviceFontListComposite>(selfBytes), nullptr);
}

}  // namespace
}  // namespace model::test
