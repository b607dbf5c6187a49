// Saving and restoring B-trees, B-tree dictionaries and associations: the stored layout,
// round trips through every medium, stored sizes, and damaged data.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/GraphWriter.h"
#include "ol/OrderedLeaf.h"
#include "ol/collections/OLBTree.h"
#include "ol/collections/OLBTreeDictionary.h"
#include "ol/collections/OLCollectableAssociation.h"
#include "ol/collections/OLCollectableIDAssociation.h"
#include "ol/lists/OLSlistCollectables.h"

namespace ol::test {
namespace {

constexpr Format kAllFormats[] = {Format::kBinary, Format::kText, Format::kEndian};

int32_t LeafValue(const OLCollectable* leaf) { return static_cast<const Leaf*>(leaf)->value; }

std::vector<OLCollectable*> ItemsOf(const OLCollectableContainer& container) {
  std::vector<OLCollectable*> items;
  container.ForEach(
      [](OLCollectable* item, void* out) { static_cast<std::vector<OLCollectable*>*>(out)->push_back(item); }, &items);
  return items;
}

// Deleting the dictionary alone would leave its keys and values alive, so DeleteAll goes first.
// The cast is unchecked: the object must be a dictionary.
void DeleteDictionary(OLCollectable* object) {
  auto* dictionary = static_cast<OLBTreeDictionary*>(object);
  dictionary->DeleteAll();
  delete dictionary;
}

// A tree of leaves 7 and 3, inserted in that order.
struct SmallTree {
  // Seven goes in before three, so key order and insertion order differ in the stored bytes. The
  // tree is declared after its leaves and is therefore destroyed before them.
  SmallTree() {
    tree.Insert(&seven);
    tree.Insert(&three);
  }
  OrderedLeaf seven{7}, three{3};
  OLBTree tree;
};

// A dictionary {1: a, 5: a} whose two pairs share their value.
struct SmallDictionary {
  // The larger key goes in first, yet key 1 is expected first in the stored data. Both pairs point
  // to one leaf, which the second pair must store as a reference.
  SmallDictionary() {
    dictionary.AddPair(&five, &shared);
    dictionary.AddPair(&one, &shared);
  }
  OrderedLeaf one{1}, five{5};
  Leaf shared{2};
  OLBTreeDictionary dictionary;
};

TEST(OLBTreePersistenceTest, SmallTreeOnBinaryStreamIsByteExactInKeyOrder) {
  SmallTree small;
  const Bytes expected = {0x3A, 0x03, 0x80, 0x7B, 0x02, 0x00, 0x00, 0x00,  // tree, count 2
                          0x3A, 0x01, 0x7E, 0x7B, 0x03, 0x00, 0x00, 0x00, 0x7D, 0x3A,
                          0x01, 0x7E, 0x7B, 0x07, 0x00, 0x00, 0x00, 0x7D, 0x7D};
  EXPECT_EQ(SavedBytes(Format::kBinary, &small.tree), expected);
  const Bytes file = {0x88, 0x88, 0x00, 0x00, 0x03, 0x80, 0x02, 0x00, 0x00, 0x00, 0x01,
                      0x7E, 0x03, 0x00, 0x00, 0x00, 0x01, 0x7E, 0x07, 0x00, 0x00, 0x00};
  EXPECT_EQ(SavedFileBytes(&small.tree), file);
  // RecursiveStoredSize predicts the file layout, 22 bytes here, and not the binary stream layout,
  // which takes 27 for the same tree.
  EXPECT_EQ(small.tree.RecursiveStoredSize(), file.size());
}

TEST(OLBTreePersistenceTest, SmallDictionaryWritesEachAssociationAsKeyThenValueAndSharesTheValue) {
  SmallDictionary small;
  // Objects are numbered in the order they begin: dictionary 1, association 2, key 3, value 4. The
  // association of key 5 therefore refers back to 4 instead of repeating the value.
  const Bytes expected = {0x3A, 0x04, 0x80, 0x7B, 0x02, 0x00, 0x00, 0x00,        // dictionary, count 2
                          0x3A, 0x08, 0x80, 0x7B,                                // association 1
                          0x3A, 0x01, 0x7E, 0x7B, 0x01, 0x00, 0x00, 0x00, 0x7D,  // key 1
                          0x3A, 0xEA, 0x7E, 0x7B, 0x02, 0x00, 0x00, 0x00, 0x7D,  // value
                          0x7D, 0x3A, 0x08, 0x80, 0x7B,                          // association 2
                          0x3A, 0x01, 0x7E, 0x7B, 0x05, 0x00, 0x00, 0x00, 0x7D,  // key 5
                          0x40, 0x04, 0x00, 0x00, 0x00,                          // the value again: '@' 4
                          0x7D, 0x7D};
  EXPECT_EQ(SavedBytes(Format::kBinary, &small.dictionary), expected);
  const Bytes file = {0x88, 0x88, 0x00, 0x00, 0x04, 0x80, 0x02, 0x00, 0x00, 0x00, 0x08, 0x80, 0x01,
                      0x7E, 0x01, 0x00, 0x00, 0x00, 0xEA, 0x7E, 0x02, 0x00, 0x00, 0x00, 0x08, 0x80,
                      0x01, 0x7E, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00};
  EXPECT_EQ(SavedFileBytes(&small.dictionary), file);
  EXPECT_EQ(small.dictionary.RecursiveStoredSize(), file.size());

  Restored restored = RestoredFrom(Format::kBinary, expected);
  ASSERT_TRUE(restored.ok);
  auto* dictionary = dynamic_cast<OLBTreeDictionary*>(restored.object);
  ASSERT_NE(dictionary, nullptr);
  OrderedLeaf one(1), five(5);
  ASSERT_NE(dictionary->ValueOfKey(&one), nullptr);
  // Pointer equality shows that the reference came back as one shared leaf. Two equal leaves would
  // satisfy IsEqualTo below but fail here.
  EXPECT_EQ(dictionary->ValueOfKey(&one), dictionary->ValueOfKey(&five));
  EXPECT_TRUE(dictionary->IsEqualTo(&small.dictionary));
  DeleteDictionary(dictionary);
}

TEST(OLBTreePersistenceTest, IdAssociationStoresItsIdThenItsValue) {
  Leaf value(9);
  OLCollectableIDAssociation association(0x01020304, &value);
  const Bytes expected = {0x3A, 0x5F, 0x80, 0x7B, 0x04, 0x03, 0x02, 0x01, 0x3A,
                          0xEA, 0x7E, 0x7B, 0x09, 0x00, 0x00, 0x00, 0x7D, 0x7D};
  EXPECT_EQ(SavedBytes(Format::kBinary, &association), expected);
  EXPECT_EQ(association.RecursiveStoredSize(), SavedFileBytes(&association).size());
  for (Format format : kAllFormats) {
    Restored restored = RestoredFrom(format, SavedBytes(format, &association));
    ASSERT_TRUE(restored.ok) << NameOf(format);
    std::unique_ptr<OLCollectableIDAssociation> back(dynamic_cast<OLCollectableIDAssociation*>(restored.object));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Id(), 0x01020304u);
    EXPECT_EQ(LeafValue(back->Value()), 9);
    // The unique_ptr owns just the association, so the restored value is deleted by hand while the
    // association can still name it.
    delete back->Value();
  }
}

// A tree of leaves and a list holding every third of the same leaves, under one node:
// the list's entries come back as the very objects of the restored tree.
struct SharedTreeGraph {
  SharedTreeGraph() {
    for (int32_t v = 0; v < 300; ++v) {
      // 7919 shares no factor with 1000, so the 300 values are all different: 0, 919, 838, 757 and
      // so on. That matters because restoring treats two equal items in a tree as damage. The
      // sequence is unsorted, so the tree has to order it.
      leaves.push_back(std::make_unique<OrderedLeaf>((v * 7919) % 1000));
      tree.Insert(leaves.back().get());
      if (v % 3 == 0) list.Append(leaves.back().get());
    }
    root.children = {&tree, &list};
  }
  std::vector<std::unique_ptr<OrderedLeaf>> leaves;
  OLBTree tree;
  OLSlistCollectables list;
  Node root;
};

// A failed ASSERT returns from this function at once, which requires it to return void. On success
// DeleteGraph frees the restored objects, so the caller must not use them afterwards.
void ExpectSharedTreeRestored(const SharedTreeGraph& graph, const Restored& restored, const std::string& what) {
  ASSERT_TRUE(restored.ok) << what;
  auto* root = dynamic_cast<Node*>(restored.object);
  ASSERT_NE(root, nullptr) << what;
  ASSERT_EQ(root->children.size(), 2u) << what;
  auto* tree = dynamic_cast<OLBTree*>(root->children[0]);
  auto* list = dynamic_cast<OLSlistCollectables*>(root->children[1]);
  ASSERT_NE(tree, nullptr) << what;
  ASSERT_NE(list, nullptr) << what;
  EXPECT_TRUE(tree->IsEqualTo(&graph.tree)) << what;
  std::vector<int32_t> values;
  for (OLCollectable* item : ItemsOf(*tree)) values.push_back(LeafValue(item));
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << what;
  EXPECT_EQ(list->Count(), graph.list.Count()) << what;
  // Find returns the object the tree holds, so comparing it with the item itself proves identity:
  // the list entry is the tree's own leaf and not an equal second one.
  for (OLCollectable* item : ItemsOf(*list)) EXPECT_EQ(tree->Find(item), item) << what;
  DeleteGraph(root);
}

TEST(OLBTreePersistenceTest, TreeSharingItemsWithAListRoundTripsInEveryFormatAndAFile) {
  SharedTreeGraph graph;
  for (Format format : kAllFormats) {
    ExpectSharedTreeRestored(graph, RestoredFrom(format, SavedBytes(format, &graph.root)), NameOf(format));
  }
  Bytes file = SavedFileBytes(&graph.root);
  EXPECT_EQ(graph.root.RecursiveStoredSize(), file.size());
  EXPECT_EQ(graph.tree.RecursiveStoredSize(), SavedFileBytes(&graph.tree).size());
  ExpectSharedTreeRestored(graph, RestoredFromFile(file), "file");
}

TEST(OLBTreePersistenceTest, DictionaryRoundTripsInEveryFormatAndAFileOwningNewAssociations) {
  std::vector<std::unique_ptr<Leaf>> owned;
  Leaf shared(-1);
  OLBTreeDictionary dictionary;
  // Keys run down from 249 while values run up from 0, so v = 1 pairs key 248 with value 1. Every
  // fifth pair takes the shared leaf, 50 in all; the value leaf made for such a pair stays outside
  // the dictionary.
  for (int32_t v = 0; v < 250; ++v) {
    owned.push_back(std::make_unique<OrderedLeaf>(249 - v));
    OLCollectable* key = owned.back().get();
    owned.push_back(std::make_unique<Leaf>(v));
    dictionary.AddPair(key, v % 5 == 0 ? &shared : owned.back().get());
  }
  Bytes file = SavedFileBytes(&dictionary);
  EXPECT_EQ(dictionary.RecursiveStoredSize(), file.size());
  // Taken once the original is complete, so each restored dictionary must bring the count back to
  // this number when it is deleted.
  int live = LiveObjects();
  auto check = [&](const Restored& restored, const std::string& what) {
    ASSERT_TRUE(restored.ok) << what;
    auto* back = dynamic_cast<OLBTreeDictionary*>(restored.object);
    ASSERT_NE(back, nullptr) << what;
    EXPECT_TRUE(back->IsEqualTo(&dictionary)) << what;
    {
      // Keys 249 and 244 come from v = 0 and v = 5, both multiples of five, so their values must
      // be one object. The block ends the two probes before live objects are counted.
      OrderedLeaf k0(249), k5(244);
      EXPECT_EQ(back->ValueOfKey(&k0), back->ValueOfKey(&k5)) << what;
    }
    DeleteDictionary(back);
    EXPECT_EQ(LiveObjects(), live) << what;
  };
  for (Format format : kAllFormats) check(RestoredFrom(format, SavedBytes(format, &dictionary)), NameOf(format));
  check(RestoredFromFile(file), "file");
}

struct DamagedCase {
  const char* what;
  // A case builds its data with the writer it is given, so one table serves both the stream and
  // the file layout. The lambdas capture nothing, which lets them convert to this plain function
  // pointer.
  Bytes (*build)(const GraphWriter& w);
};

// Slot numbers in the cases: 0 nil, 1 the root, then objects in the order they begin.
const DamagedCase kDamagedCases[] = {
    {"tree holding a null item",
     [](const GraphWriter& w) {
       return w.Tree(2, {w.Leaf(1), w.Nil()});
     }},
    {"tree holding two equal items",
     [](const GraphWriter& w) {
       return w.Tree(2, {w.Leaf(1), w.Leaf(1)});
     }},
    {"tree holding one item twice",
     [](const GraphWriter& w) {
       // The tree is 1 and its leaf 2, so the reference brings the same object a second time
       // although the count is correct.
       return w.Tree(2, {w.Leaf(1), w.Ref(2)});
     }},
    {"tree counting more items than follow",
     [](const GraphWriter& w) {
       return w.Tree(3, {w.Leaf(1), w.Leaf(2)});
     }},
    {"tree counting 2^32 - 1 items", [](const GraphWriter& w) { return w.Tree(0xFFFFFFFF, {w.Leaf(1)}); }},
    {"dictionary holding a bare key", [](const GraphWriter& w) { return w.Dictionary(1, {w.Leaf(1)}); }},
    {"dictionary holding a null item", [](const GraphWriter& w) { return w.Dictionary(1, {w.Nil()}); }},
    {"dictionary holding an association without key",
     [](const GraphWriter& w) { return w.Dictionary(1, {w.Pair(w.Nil(), w.Leaf(2))}); }},
    {"dictionary holding an id association",
     [](const GraphWriter& w) {
       // An id association returns null from Key, so the dictionary has nothing to order it by.
       return w.Dictionary(1, {w.New(OLCollectableIDAssociation::kClassId, {GraphWriter::U32(5), w.Leaf(2)})});
     }},
    {"dictionary holding two equal keys",
     [](const GraphWriter& w) {
       return w.Dictionary(2, {w.Pair(w.Leaf(1), w.Leaf(2)), w.Pair(w.Leaf(1), w.Leaf(3))});
     }},
    {"dictionary holding one association twice",
     [](const GraphWriter& w) {
       return w.Dictionary(2, {w.Pair(w.Leaf(1), w.Leaf(2)), w.Ref(2)});
     }},
    {"two dictionaries sharing one association",
     [](const GraphWriter& w) {
       // The holder is 1, the first dictionary 2 and its association 3, so the second dictionary
       // refers to an association that the first already holds. Were this accepted, two
       // dictionaries would own one association.
       return w.Holder({w.Dictionary(1, {w.Pair(w.Leaf(1), w.Leaf(2))}), w.Dictionary(1, {w.Ref(3)})});
     }},
    {"association whose key is itself", [](const GraphWriter& w) { return w.Dictionary(1, {w.Pair(w.Ref(2), w.Leaf(2))}); }},
    {"association whose key is an association",
     [](const GraphWriter& w) { return w.Dictionary(1, {w.Pair(w.Pair(w.Leaf(1), w.Nil()), w.Nil())}); }},
    {"dictionary counting more pairs than follow",
     [](const GraphWriter& w) { return w.Dictionary(2, {w.Pair(w.Leaf(1), w.Leaf(2))}); }},
    {"dictionary whose last pair is cut short",
     [](const GraphWriter& w) {
       Bytes whole = w.Dictionary(2, {w.Pair(w.Leaf(1), w.Leaf(2)), w.Pair(w.Leaf(3), w.Leaf(4))});
       // The count of 2 still matches what was written, and just the tail is lost. The six bytes
       // come off before the data goes to Root.
       whole.resize(whole.size() - 6);
       return whole;
     }},
};

TEST(OLBTreePersistenceTest, DamagedTreesAndDictionariesFailAndFreeEverythingOnBothMedia) {
  for (const DamagedCase& damaged : kDamagedCases) {
    // The count is taken for each case and compared after both media, so whatever was built before
    // the damage was met must be freed again. EXPECT lets the remaining cases run after a failure.
    int live = LiveObjects();
    Restored fromStream = RestoredFrom(Format::kBinary, GraphWriter(false).Root(damaged.build(GraphWriter(false))));
    EXPECT_FALSE(fromStream.ok) << damaged.what;
    EXPECT_EQ(fromStream.object, nullptr) << damaged.what;
    EXPECT_NE(fromStream.state & OLStreamState::kFail, 0) << damaged.what;
    Restored fromFile = RestoredFromFile(GraphWriter(true).Root(damaged.build(GraphWriter(true))));
    EXPECT_FALSE(fromFile.ok) << damaged.what << " (file)";
    EXPECT_EQ(fromFile.object, nullptr) << damaged.what << " (file)";
    EXPECT_EQ(LiveObjects(), live) << damaged.what;
  }
}

TEST(OLBTreePersistenceTest, WellFormedCasesOfTheDamagedTableRestore) {
  // The same builders make data that restores, so the failures above come from the damage.
  for (bool file : {false, true}) {
    GraphWriter w(file);
    Bytes tree = w.Root(w.Tree(2, {w.Leaf(2), w.Leaf(1)}));
    // Ref(4) is the value of the first pair: dictionary 1, pair 2, key 3, value 4. The larger key
    // also stands first, unlike in saved data, so restoring must not depend on sorted input.
    Bytes dictionary = w.Root(w.Dictionary(2, {w.Pair(w.Leaf(3), w.Leaf(4)), w.Pair(w.Leaf(1), w.Ref(4))}));
    Restored restoredTree = file ? RestoredFromFile(tree) : RestoredFrom(Format::kBinary, tree);
    ASSERT_TRUE(restoredTree.ok);
    EXPECT_EQ(static_cast<OLBTree*>(restoredTree.object)->Count(), 2u);
    DeleteGraph(restoredTree.object);
    Restored restoredDictionary = file ? RestoredFromFile(dictionary) : RestoredFrom(Format::kBinary, dictionary);
    ASSERT_TRUE(restoredDictionary.ok);
    EXPECT_EQ(static_cast<OLBTreeDictionary*>(restoredDictionary.object)->Count(), 2u);
    DeleteDictionary(restoredDictionary.object);
  }
}

TEST(OLBTreePersistenceTest, TreeAndDictionaryCutShortAtAnyByteFailAndFreeEverything) {
  SharedTreeGraph graph;
  SmallDictionary small;
  for (const OLCollectable* root :
       {static_cast<const OLCollectable*>(&graph.root), static_cast<const OLCollectable*>(&small.dictionary)}) {
    for (Format format : kAllFormats) {
      Bytes whole = SavedBytes(format, root);
      size_t first = format == Format::kEndian ? 9 : 0;  // a cut header is the format's own failure
      // Data above 2000 bytes is cut at every seventh position to limit the number of restores,
      // and smaller data at every one.
      size_t step = whole.size() > 2000 ? 7 : 1;
      // The loop stops short of the full size, since complete data would restore. Where it starts
      // at 0, empty data has to fail as well.
      for (size_t n = first; n < whole.size(); n += step) {
        int live = LiveObjects();
        Restored restored = RestoredFrom(format, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_FALSE(restored.ok) << NameOf(format) << " cut at " << n;
        ASSERT_EQ(LiveObjects(), live) << NameOf(format) << " cut at " << n;
      }
    }
    Bytes file = SavedFileBytes(root);
    for (size_t n = 4; n<file.size(); n += file.size()> 2000 ? 7 : 1) {
      int live = LiveObjects();
      Restored restored = RestoredFromFile(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
      ASSERT_FALSE(restored.ok) << "file cut at " << n;
      ASSERT_EQ(LiveObjects(), live) << "file cut at " << n;
    }
  }
}

TEST(OLBTreePersistenceTest, TypedReaderGivesATreeOrNothing) {
  SmallTree small;
  Bytes bytes = SavedBytes(Format::kBinary, &small.tree);
  {
    OLMemoryStreamBuf buffer(bytes);
    OLBinaryInStream stream(buffer);
    std::unique_ptr<OLBTree> tree(ReadPtrFromStream<OLBTree>(stream));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsEqualTo(&small.tree));
    // The restored leaves are separate from those in SmallTree, and the unique_ptr frees just the
    // tree, so DeleteAll has to remove them first.
    tree->DeleteAll();
  }
  // Counted once the first restored tree is gone. A new buffer and stream start again at the first
  // byte, and tree data asked for as a dictionary must give null and leave nothing behind.
  int live = LiveObjects();
  OLMemoryStreamBuf buffer(bytes);
  OLBinaryInStream stream(buffer);
  EXPECT_EQ(ReadPtrFromStream<OLBTreeDictionary>(stream), nullptr);
  EXPECT_EQ(LiveObjects(), live);
}

}  // namespace
}  // namespace ol::test
