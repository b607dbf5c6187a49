// Restoring collections that refuse some of the items they read: a set keeps the first
// of two equal items, a tree and a dictionary refuse damage. Whatever is refused is
// freed, exactly once, and nothing that something else holds is freed with it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/GraphWriter.h"
#include "ol/collections/OLBTree.h"
#include "ol/collections/OLBTreeDictionary.h"
#include "ol/collections/OLCollectableAssociation.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/collections/OLSet.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/lists/OLSlistCollectablesStack.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"

namespace ol::test {
namespace {

const char* MediumName(bool file) { return file ? "file" : "stream"; }

Restored RestoredOn(bool file, const Bytes& bytes) {
  return file ? RestoredFromFile(bytes) : RestoredFrom(Format::kBinary, bytes);
}

std::vector<OLCollectable*> ContainedItems(const OLCollectableContainer& container) {
  std::vector<OLCollectable*> items;
  container.ForEach(
      [](OLCollectable* item, void* out) { static_cast<std::vector<OLCollectable*>*>(out)->push_back(item); }, &items);
  return items;
}

// A restored set of associations, with the keys and values they hold.
void DeleteSetOfPairs(OLCollectable* object) {
  auto* set = static_cast<OLSet*>(object);
  for (OLCollectable* item : ContainedItems(*set)) {
    auto* pair = static_cast<OLCollectableAssociation*>(item);
    delete pair->Key();
    delete pair->Value();
    delete pair;
  }
  delete set;
}

TEST(OLCollectionRestoreTest, SetFreesTheEqualItemItDrops) {
  const int live = LiveObjects();
  for (bool file : {false, true}) {
    GraphWriter w(file);
    Restored restored = RestoredOn(file, w.Root(w.Collection(OLSet::kClassId, 2, {w.Leaf(1), w.Leaf(1)})));
    ASSERT_TRUE(restored.ok) << MediumName(file);
    EXPECT_EQ(static_cast<OLSet*>(restored.object)->Count(), 1u) << MediumName(file);
    EXPECT_EQ(LiveObjects(), live + 1) << MediumName(file);
    DeleteGraph(restored.object);
  }
  // A saved set makes such data when an item was changed into an equal of another after
  // it went in.
  Leaf a(1), b(2);
  OLSet set;
  set.Insert(&a);
  set.Insert(&b);
  b.value = 1;
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) {
    Restored restored = RestoredFrom(format, SavedBytes(format, &set));
    ASSERT_TRUE(restored.ok) << NameOf(format);
    EXPECT_EQ(static_cast<OLSet*>(restored.object)->Count(), 1u) << NameOf(format);
    EXPECT_EQ(LiveObjects(), live + 3) << NameOf(format);
    DeleteGraph(restored.object);
  }
  Restored restored = RestoredFromFile(SavedFileBytes(&set));
  ASSERT_TRUE(restored.ok);
  EXPECT_EQ(LiveObjects(), live + 3);
  DeleteGraph(restored.object);
}

TEST(OLCollectionRestoreTest, SetFreesADroppedPairWithTheKeyAndValueItMade) {
  const int live = LiveObjects();
  for (bool file : {false, true}) {
    GraphWriter w(file);
    Bytes bytes = w.Root(w.Collection(OLSet::kClassId, 2,
                                      {w.Pair(w.Leaf(1), w.Leaf(2)), w.Pair(w.Leaf(1), w.Leaf(3))}));
    Restored restored = RestoredOn(file, bytes);
    ASSERT_TRUE(restored.ok) << MediumName(file);
    std::vector<OLCollectable*> pairs = ContainedItems(*static_cast<OLSet*>(restored.object));
    ASSERT_EQ(pairs.size(), 1u) << MediumName(file);
    EXPECT_EQ(static_cast<Leaf*>(static_cast<OLCollectableAssociation*>(pairs[0])->Value())->value, 2);
    EXPECT_EQ(LiveObjects(), live + 2) << MediumName(file);
    DeleteSetOfPairs(restored.object);
  }
}

// Slots: 0 nil, 1 the holder, 2 the set, 3 the kept item, 4 the dropped one, ...
TEST(OLCollectionRestoreTest, ReferencesToADroppedItemLeadToTheKeptOneAndIntoItsFrameFail) {
  const int live = LiveObjects();
  for (bool file : {false, true}) {
    GraphWriter w(file);
    Restored restored = RestoredOn(
        file, w.Root(w.Holder({w.Collection(OLSet::kClassId, 2, {w.Leaf(1), w.Leaf(1)}), w.Ref(4)})));
    ASSERT_TRUE(restored.ok) << MediumName(file);
    auto* holder = static_cast<Node*>(restored.object);
    std::vector<OLCollectable*> kept = ContainedItems(*static_cast<OLSet*>(holder->children[0]));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(holder->children[1], kept[0]) << MediumName(file);
    DeleteGraph(restored.object);
    EXPECT_EQ(LiveObjects(), live) << MediumName(file);

    // Slot 7 is the key of the dropped pair, freed with it.
    Bytes intoFrame = w.Root(w.Holder(
        {w.Collection(OLSet::kClassId, 2, {w.Pair(w.Leaf(1), w.Leaf(2)), w.Pair(w.Leaf(1), w.Leaf(3))}), w.Ref(7)}));
    Restored refused = RestoredOn(file, intoFrame);
    EXPECT_FALSE(refused.ok) << MediumName(file);
    EXPECT_EQ(refused.object, nullptr);
    EXPECT_EQ(LiveObjects(), live) << MediumName(file);
  }
}

// The dropped pair's value is a dictionary that took the pair of slot 2, which the holder
// holds too: freeing the dropped pair would free what the holder still points at.
TEST(OLCollectionRestoreTest, DroppedItemWhoseFrameTookAnOutsideObjectFailsTheRestore) {
  const int live = LiveObjects();
  for (bool file : {false, true}) {
    GraphWriter w(file);
    Bytes bytes = w.Root(w.Holder(
        {w.Pair(w.Leaf(5), w.Nil()),
         w.Collection(OLSet::kClassId, 2,
                      {w.Pair(w.Leaf(1), w.Nil()), w.Pair(w.Leaf(1), w.Dictionary(1, {w.Ref(2)}))})}));
    Restored restored = RestoredOn(file, bytes);
    EXPECT_FALSE(restored.ok) << MediumName(file);
    EXPECT_EQ(restored.object, nullptr);
    EXPECT_EQ(LiveObjects(), live) << MediumName(file);
  }
}

TEST(OLCollectionRestoreTest, SetsHoldingOneObjectTwiceKeepItOnceAndFreeNothing) {
  const int live = LiveObjects();
  for (uint16_t classId : {OLSet::kClassId, OLIdentitySet::kClassId}) {
    for (bool file : {false, true}) {
      GraphWriter w(file);
      Restored restored = RestoredOn(file, w.Root(w.Collection(classId, 2, {w.Leaf(1), w.Ref(2)})));
      ASSERT_TRUE(restored.ok) << classId << MediumName(file);
      EXPECT_EQ(static_cast<OLSet*>(restored.object)->Count(), 1u);
      EXPECT_EQ(LiveObjects(), live + 1);
      DeleteGraph(restored.object);
    }
  }
}

// A collection's own restore, called outside any graph, reads each item as a graph of its
// own: an item it refuses is held by nothing else.
TEST(OLCollectionRestoreTest, CollectionRestoredDirectlyFreesWhatItRefuses) {
  struct Case {
    const char* what;
    OLCollectableContainer* (*make)();
    bool restores;
    uint32_t held;
  } cases[] = {
      {"set dropping an equal item", []() -> OLCollectableContainer* { return new OLSet; }, true, 1},
      {"tree refusing an equal item", []() -> OLCollectableContainer* { return new OLBTree; }, false, 1},
      {"dictionary refusing a bare key", []() -> OLCollectableContainer* { return new OLBTreeDictionary; }, false, 0},
  };
  const int live = LiveObjects();
  for (const Case& c : cases) {
    for (bool file : {false, true}) {
      GraphWriter w(file);
      Bytes items = c.held == 0 ? GraphWriter::Join({GraphWriter::U32(1), w.Root(w.Leaf(1))})
                                : GraphWriter::Join({GraphWriter::U32(2), w.Root(w.Leaf(1)), w.Root(w.Leaf(1))});
      std::unique_ptr<OLCollectableContainer> collection(c.make());
      if (file) {
        ScratchFile scratch;
        scratch.Write(items);
        OLBinaryFile in(scratch.Path(), "rb");
        collection->RestoreFromFile(in);  // a file has no state to show the refusal
      } else {
        OLMemoryStreamBuf buffer(items);
        OLBinaryInStream in(buffer);
        collection->RestoreFromStream(in);
        EXPECT_EQ((in.State() & OLStreamState::kFail) == 0, c.restores) << c.what;
      }
      EXPECT_EQ(collection->Count(), c.held) << c.what << " " << MediumName(file);
      EXPECT_EQ(LiveObjects(), live + static_cast<int>(c.held)) << c.what << " " << MediumName(file);
      collection->DeleteAll();
    }
  }
}

// Lists are equal by their items, so they hash by their items: a set keeps one list of
// each content, wherever the lists were allocated.
TEST(OLCollectionRestoreTest, SetDropsAListEqualToOneItHolds) {
  const int live = LiveObjects();
  const uint16_t list = OLSlistCollectables::kClassId;
  for (bool file : {false, true}) {
    GraphWriter w(file);
    Restored restored = RestoredOn(
        file, w.Root(w.Collection(OLSet::kClassId, 4,
                                  {w.Collection(list, 0, {}), w.Collection(list, 1, {w.Leaf(1)}),
                                   w.Collection(list, 0, {}), w.Collection(list, 1, {w.Leaf(1)})})));
    ASSERT_TRUE(restored.ok) << MediumName(file);
    EXPECT_EQ(static_cast<OLSet*>(restored.object)->Count(), 2u) << MediumName(file);
    EXPECT_EQ(LiveObjects(), live + 1) << MediumName(file);
    DeleteGraph(restored.object);
  }
}

// Lists of equal items (of one item, of the same items in another order, empty lists of
// two classes, a list of a list): the restored set holds each, saves to the same bytes,
// and still refuses a list equal to one it holds.
TEST(OLCollectionRestoreTest, RestoredSetOfListsHoldsExactlyTheSavedLists) {
  Leaf one(1), two(2), oneAgain(1), twoAgain(2);
  OLSlistCollectables empty, ones, oneTwo, twoOne, nested, equalToOneTwo;
  OLSlistCollectablesStack emptyStack;
  ones.Append(&one);
  oneTwo.Append(&one);
  oneTwo.Append(&two);
  twoOne.Append(&two);
  twoOne.Append(&one);
  nested.Append(&ones);
  equalToOneTwo.Append(&oneAgain);
  equalToOneTwo.Append(&twoAgain);
  const std::vector<OLCollectable*> lists{&empty, &emptyStack, &ones, &oneTwo, &twoOne, &nested};
  OLSet set;
  for (OLCollectable* item : lists) EXPECT_EQ(set.Insert(item), item);
  EXPECT_EQ(set.Insert(&equalToOneTwo), &oneTwo);

  auto expectHoldsTheLists = [&](const Restored& restored, const Bytes& saved, const Bytes& savedAgain,
                                 const char* medium) {
    ASSERT_TRUE(restored.ok) << medium;
    auto* copy = static_cast<OLSet*>(restored.object);
    EXPECT_EQ(copy->Count(), lists.size()) << medium;
    EXPECT_TRUE(copy->IsEqualTo(&set)) << medium;
    for (OLCollectable* item : lists) EXPECT_TRUE(copy->Contains(item)) << medium;
    EXPECT_NE(copy->Insert(&equalToOneTwo), &equalToOneTwo) << medium;
    EXPECT_EQ(savedAgain, saved) << medium;
    DeleteGraph(copy);
  };
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) {
    const Bytes saved = SavedBytes(format, &set);
    Restored restored = RestoredFrom(format, saved);
    expectHoldsTheLists(restored, saved, restored.ok ? SavedBytes(format, restored.object) : Bytes{}, NameOf(format));
  }
  const Bytes saved = SavedFileBytes(&set);
  Restored restored = RestoredFromFile(saved);
  expectHoldsTheLists(restored, saved, restored.ok ? SavedFileBytes(restored.object) : Bytes{}, "file");
}

}  // namespace
}  // namespace ol::test
