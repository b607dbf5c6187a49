/*
 * Saves small object graphs, compares the bytes with written-out expectations and restores them to
 * check values and sharing. Within one outermost save, objects are numbered from 1 as they are
 * first met, string ids take numbers from the same sequence, and 0 means null; a repeat is saved
 * as a reference to its number. Streams frame an object in braces, while files put a magic before
 * the outermost object and use bare class ids. Restored graphs belong to the test, which frees
 * them with DeleteGraph or delete. The closing tests repeat the round trip with a large list and
 * on two threads.
 */
#include "ol/persistence/OLPersistence.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/persistence/OLTableScope.h"

namespace ol::test {
namespace {

// The object that saves its child twice and then a null pointer, with a child that
// writes one 32-bit value.
struct WorkedExample {
  // Only child is set. After a restore, the repeated reference is expected in again and the null
  // in none.
  WorkedExample() { root.child = &child; }
  Example root;
  Leaf child{7};
};

// Numbers are low byte first, so 02 7E is class id 0x7E02. The repeat carries index 2 because X
// took 1 and C took 2.
const Bytes kExampleBinary = {0x3A, 0x02, 0x7E, 0x7B,                          // X: ':' id '{'
                              0x3A, 0xEA, 0x7E, 0x7B, 0x07, 0x00, 0x00, 0x00, 0x7D,  // C in full
                              0x40, 0x02, 0x00, 0x00, 0x00,                    // C again: '@' 2
                              0x40, 0x00, 0x00, 0x00, 0x00,                    // null: '@' 0
                              0x7D};
// Without braces or tags, 0xFFFF in the place of a class id marks a back reference. The null fills
// the last 6 of the 24 bytes, which the read-ahead test relies on when it patches and cuts this
// data.
const Bytes kExampleFile = {0x88, 0x88, 0x00, 0x00,                    // magic
                            0x02, 0x7E,                                // X
                            0xEA, 0x7E, 0x07, 0x00, 0x00, 0x00,        // C in full
                            0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00,        // C again
                            0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};       // null
// The same graph with ids in decimal: 32258 is 0x7E02 and 32490 is 0x7EEA. A newline ends each
// number, and the braces become a backslash with a square bracket.
const char kExampleText[] = ":32258\n\\[:32490\n\\[7\n\\]@2\n@0\n\\]";

Bytes EndianHeader() { return SavedBytes(Format::kEndian, nullptr) ; }

// Frees the graph at the end, so the caller must not use restored.object afterwards. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void ExpectExampleRestored(const Restored& restored) {
  ASSERT_TRUE(restored.ok);
  auto* root = dynamic_cast<Example*>(restored.object);
  ASSERT_NE(root, nullptr);
  auto* child = dynamic_cast<Leaf*>(root->child);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->value, 7);
  // Comparing the pointers, not the values, shows that one child was restored and not two equal
  // ones.
  EXPECT_EQ(root->again, root->child);
  EXPECT_EQ(root->none, nullptr);
  DeleteGraph(root);
}

TEST(OLPersistenceTest, WorkedExampleOnBinaryStreamIsByteExactAndSharesTheChild) {
  WorkedExample example;
  EXPECT_EQ(SavedBytes(Format::kBinary, &example.root), kExampleBinary);
  // Restores from the constant and not from the bytes just saved, so a mistake made alike in
  // saving and restoring cannot cancel itself out.
  ExpectExampleRestored(RestoredFrom(Format::kBinary, kExampleBinary));
}

TEST(OLPersistenceTest, WorkedExampleOnEndianStreamIsTheHeaderThenTheBinaryBytes) {
  WorkedExample example;
  Bytes header = EndianHeader();
  // The header of a save of null is followed by '@' and index 0.
  header.resize(header.size() - 5);
  ASSERT_EQ(header.size(), 9u);
  Bytes expected = header;
  expected.insert(expected.end(), kExampleBinary.begin(), kExampleBinary.end());
  // Past the header, the bytes equal the binary ones because this format is saved low byte first
  // here.
  EXPECT_EQ(SavedBytes(Format::kEndian, &example.root), expected);
  ExpectExampleRestored(RestoredFrom(Format::kEndian, expected));
}

TEST(OLPersistenceTest, WorkedExampleOnTextStreamEscapesBracesAndPutsNumbersOnLines) {
  WorkedExample example;
  EXPECT_EQ(TextOf(SavedBytes(Format::kText, &example.root)), kExampleText);
  ExpectExampleRestored(RestoredFrom(Format::kText, BytesOf(kExampleText)));
}

TEST(OLPersistenceTest, WorkedExampleInBinaryFileIsByteExact) {
  WorkedExample example;
  EXPECT_EQ(SavedFileBytes(&example.root), kExampleFile);
  ExpectExampleRestored(RestoredFromFile(kExampleFile));
}

TEST(OLPersistenceTest, NullIsABackReferenceToIndexZeroAndRestoresAsNull) {
  EXPECT_EQ(SavedBytes(Format::kBinary, nullptr), (Bytes{0x40, 0, 0, 0, 0}));
  EXPECT_EQ(SavedFileBytes(nullptr), (Bytes{0x88, 0x88, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));
  // A restored null and a failed restore both leave the object null, so ok is what tells them
  // apart.
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) {
    Restored restored = RestoredFrom(format, SavedBytes(format, nullptr));
    EXPECT_TRUE(restored.ok) << NameOf(format);
    EXPECT_EQ(restored.object, nullptr);
  }
  Restored fromFile = RestoredFromFile(SavedFileBytes(nullptr));
  EXPECT_TRUE(fromFile.ok);
  EXPECT_EQ(fromFile.object, nullptr);
}

// One outermost restore from a file whose first `ahead` bytes are read ahead, as record
// loads read; `state` is the position after it.
Restored RestoredReadingAhead(const Bytes& bytes, uint32_t ahead) {
  ScratchFile scratch;
  scratch.Write(bytes);
  OLBinaryFile file(scratch.Path(), "rb");
  // Reading ahead has to be set up before the restore, which then takes its bytes from there as
  // far as they reach.
  file.BeginReadingAhead(ahead);
  OLCollectable* object = nullptr;
  const bool ok = OLTryRestoreObject(file, object);
  return {ok, object, static_cast<int>(file.Position())};
}

// A null reference inside a restore is taken from the bytes read ahead the short way only
// when they hold it whole; either way it reads as the plain restore reads it. A back
// reference to another index, a reference where the caller expects its own object and
// data cut inside the reference are not nulls.
TEST(OLPersistenceTest, NullReferencesReadAheadRestoreAsPlainReads) {
  const int live = LiveObjects();
  const auto size = static_cast<uint32_t>(kExampleFile.size());
  // With all 24 bytes ahead the final null is held whole. With 21 it is split after its marker and
  // one index byte, and with 0 nothing is held. The position must end at 24 each time, so no path
  // reads too little or too much.
  for (uint32_t ahead : {size, size - 3, 0u}) {
    const Restored restored = RestoredReadingAhead(kExampleFile, ahead);
    EXPECT_EQ(restored.state, static_cast<int>(size)) << ahead;
    ExpectExampleRestored(restored);
  }

  Bytes toRoot = kExampleFile;
  // Offset 20 is the low byte of the last index. Setting it to 1 turns the null into a reference
  // to the root, which must not be mistaken for a null because its marker is the same.
  toRoot[size - 4] = 1;
  const Restored cycle = RestoredReadingAhead(toRoot, size);
  ASSERT_TRUE(cycle.ok);
  auto* root = dynamic_cast<Example*>(cycle.object);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->none, root);
  // Cuts the cycle, so the root is no longer reached through its own field when the graph is
  // deleted.
  root->none = nullptr;
  DeleteGraph(root);

  // One byte short, so the last index has three of its four bytes, although 24 bytes are asked for
  // ahead.
  const Bytes cut(kExampleFile.begin(), kExampleFile.end() - 1);
  const Restored failed = RestoredReadingAhead(cut, size);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.object, nullptr);

  EXPECT_EQ(LiveObjects(), live);

  ScratchFile scratch;
  scratch.Write({0xFF, 0xFF, 0, 0, 0, 0});
  OLBinaryFile file(scratch.Path(), "rb");
  file.BeginReadingAhead(6);
  Leaf given(1);
  OLCollectable* expected = &given;
  {
    // The open scope makes the call below an inner restore, which is why the scratch file holds a
    // reference without a magic in front.
    OLRestoreTableScope restore;
    // The caller expects its own object here, so a null reference is a mismatch. The call must
    // fail and leave the pointer as it was.
    EXPECT_FALSE(OLTryRestoreObject(file, expected));
  }
  EXPECT_EQ(expected, &given);
}

TEST(OLPersistenceTest, CycleSavesTheInnerReferenceAsBackReferenceToIndexOne) {
  Node node;
  node.value = 5;
  node.children = {&node};
  Bytes bytes = SavedBytes(Format::kBinary, &node);
  const Bytes tail = {0x40, 0x01, 0x00, 0x00, 0x00, 0x7D};
  ASSERT_GE(bytes.size(), tail.size());
  // The tail is '@', index 1 and the node's closing brace. To resolve it, the restore must have
  // entered the node in its table before reading the children.
  EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), tail);
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) {
    Restored restored = RestoredFrom(format, SavedBytes(format, &node));
    auto* copy = dynamic_cast<Node*>(restored.object);
    ASSERT_NE(copy, nullptr) << NameOf(format);
    EXPECT_EQ(copy->value, 5);
    // The child must be the copy itself, not the saved node or a second copy.
    EXPECT_EQ(copy->children, std::vector<OLCollectable*>{copy});
    DeleteGraph(copy);
  }
  auto* fromFile = dynamic_cast<Node*>(RestoredFromFile(SavedFileBytes(&node)).object);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->children, std::vector<OLCollectable*>{fromFile});
  DeleteGraph(fromFile);
}

TEST(OLPersistenceTest, ListHoldingOneObjectTwiceRestoresTwoEntriesOfOneObject) {
  Leaf leaf(3);
  OLSlistCollectables list;
  list.Append(&leaf);
  list.Append(&leaf);
  // Used for each format and for the file; it deletes the restored graph itself.
  auto check = [](const Restored& restored) {
    auto* copy = dynamic_cast<OLSlistCollectables*>(restored.object);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Count(), 2u);
    EXPECT_EQ(copy->ItemAt(0), copy->ItemAt(1));
    EXPECT_EQ(static_cast<Leaf*>(copy->FirstItem())->value, 3);
    DeleteGraph(copy);
  };
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) check(RestoredFrom(format, SavedBytes(format, &list)));
  Bytes file = SavedFileBytes(&list);
  // magic, list id, count 2, the leaf in full, then a back reference to index 2.
  EXPECT_EQ(file, (Bytes{0x88, 0x88, 0, 0, 0x33, 0x80, 2, 0, 0, 0, 0xEA, 0x7E, 3, 0, 0, 0, 0xFF, 0xFF, 2, 0, 0, 0}));
  check(RestoredFromFile(file));
}

TEST(OLPersistenceTest, TwoOutermostSavesIntoOneFileEachWriteMagicAndTheWholeObject) {
  Leaf leaf(9);
  ScratchFile scratch;
  {
    OLBinaryFile file(scratch.Path());
    OLSaveObjectToFile(file, &leaf);
    // The second save starts with a table of its own, so the leaf is written in full again and not
    // as a reference into the first save.
    OLSaveObjectToFile(file, &leaf);
  }
  const Bytes once = {0x88, 0x88, 0, 0, 0xEA, 0x7E, 9, 0, 0, 0};
  Bytes twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  // The scope above has closed the file by now, so all its bytes can be read back.
  EXPECT_EQ(scratch.Read(), twice);
  OLBinaryFile file(scratch.Path(), "rb");
  OLCollectable* first = nullptr;
  OLCollectable* second = nullptr;
  OLRestoreObjectFromFile(file, first);
  // Goes on where the first restore stopped and reads the second magic. It yields a separate
  // object, so both are deleted.
  OLRestoreObjectFromFile(file, second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  delete first;
  delete second;
}

TEST(OLPersistenceTest, StringIdClassWritesItsNameOnceThenAReferenceToItsIndex) {
  Named a, b;
  Node node;
  node.children = {&a, &b};
  Bytes file = SavedFileBytes(&node);
  // magic, node id, value 0, count 2, a: 0x888F "GraphTestNamed", b: 0x888E index 3.
  Bytes expected = {0x88, 0x88, 0, 0, 0x03, 0x7E, 0, 0, 0, 0, 2, 0, 0, 0, 0x8F, 0x88, 14, 0, 0, 0};
  // The name goes in without a terminating zero, as its length of 14 stands before it.
  for (char c : std::string(Named::kStringId)) expected.push_back(static_cast<uint8_t>(c));
  // The node took index 1, a took 2 and the string id 3, so b refers to 3. The file comes to 20 +
  // 14 + 6 = 40 bytes.
  expected.insert(expected.end(), {0x8E, 0x88, 3, 0, 0, 0});
  EXPECT_EQ(file, expected);
  EXPECT_EQ(node.RecursiveStoredSize(), file.size());

  auto check = [](const Restored& restored) {
    auto* copy = dynamic_cast<Node*>(restored.object);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->children.size(), 2u);
    EXPECT_NE(dynamic_cast<Named*>(copy->children[0]), nullptr);
    EXPECT_NE(dynamic_cast<Named*>(copy->children[1]), nullptr);
    // Sharing the string id must not make the two objects one.
    EXPECT_NE(copy->children[0], copy->children[1]);
    DeleteGraph(copy);
  };
  check(RestoredFromFile(file));
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) check(RestoredFrom(format, SavedBytes(format, &node)));
}

TEST(OLPersistenceTest, RecursiveStoredSizeOfALoneObjectIsMagicAndClassId) {
  OLCollectable lone;
  // 4 bytes of magic and 2 of class id, as the base class stores no data of its own.
  EXPECT_EQ(lone.RecursiveStoredSize(), 6u);
  EXPECT_EQ(OLNilObject()->RecursiveStoredSize(), 10u);  // magic, then a back reference
  WorkedExample example;
  EXPECT_EQ(example.root.RecursiveStoredSize(), kExampleFile.size());
}

TEST(OLPersistenceTest, RestoreIntoFillsTheGivenObjectAndRefusesAnotherClass) {
  Leaf leaf(4);
  Bytes bytes = SavedBytes(Format::kBinary, &leaf);
  {
    Leaf target;
    OLMemoryStreamBuf buffer(bytes);
    OLBinaryInStream stream(buffer);
    // Success returns the very pointer passed in. The target is a local variable, so nothing has
    // to be deleted.
    EXPECT_EQ(OLRestoreObjectInto(stream, &target), &target);
    EXPECT_EQ(target.value, 4);
  }
  {
    Node wrongClass;
    OLMemoryStreamBuf buffer(bytes);
    OLBinaryInStream stream(buffer);
    // The bytes hold a Leaf and the target is a Node, so the call refuses and sets the stream to
    // fail.
    EXPECT_EQ(OLRestoreObjectInto(stream, &wrongClass), nullptr);
    EXPECT_TRUE(stream.IsFail());
  }
  {
    ScratchFile scratch;
    scratch.Write(SavedFileBytes(&leaf));
    OLBinaryFile file(scratch.Path(), "rb");
    Leaf target;
    EXPECT_EQ(OLRestoreObjectIntoFromFile(file, &target), &target);
    EXPECT_EQ(target.value, 4);
  }
}

TEST(OLPersistenceTest, TypedReaderRefusesARootOfAnotherClassAndFreesIt) {
  // Counted before leaf exists, which is why the last check allows live + 1: the local leaf is the
  // one object that may remain.
  int live = LiveObjects();
  Leaf leaf(1);
  Bytes bytes = SavedBytes(Format::kBinary, &leaf);
  {
    OLMemoryStreamBuf buffer(bytes);
    OLBinaryInStream stream(buffer);
    // The caller gets null and could not free the Leaf that was read, so the reader has to do it.
    EXPECT_EQ(ReadPtrFromStream<Node>(stream), nullptr);
    EXPECT_TRUE(stream.IsFail());
  }
  {
    OLMemoryStreamBuf buffer(bytes);
    OLBinaryInStream stream(buffer);
    Leaf* typed = ReadPtrFromStream<Leaf>(stream);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->value, 1);
    delete typed;
  }
  ScratchFile scratch;
  scratch.Write(SavedFileBytes(&leaf));
  OLBinaryFile file(scratch.Path(), "rb");
  EXPECT_EQ(ReadPtrFromFile<Node>(file), nullptr);
  EXPECT_EQ(LiveObjects(), live + 1);
}

TEST(OLPersistenceTest, OperatorReadsIntoANullPointerFirst) {
  Leaf leaf(2);
  OLMemoryStreamBuf buffer(SavedBytes(Format::kBinary, &leaf));
  OLBinaryInStream stream(buffer);
  OLCollectable* object = &leaf;  // not consulted: the read starts from null
  stream >> object;
  // Must hold before the delete below, since leaf lives on the stack.
  ASSERT_NE(object, &leaf);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<Leaf*>(object)->value, 2);
  delete object;
}

}  // namespace
}  // namespace ol::test

namespace ol::test {
namespace {

TEST(OLPersistenceScaleTest, LargeSharedGraphRoundTripsAndSizesMatch) {
  constexpr int kLeaves = 100000;
  std::vector<std::unique_ptr<Leaf>> leaves;
  OLSlistCollectables list;
  for (int i = 0; i < kLeaves; ++i) {
    // The list keeps plain pointers. They stay valid when the vector grows, because that moves the
    // unique_ptrs and not the leaves.
    list.Append(leaves.emplace_back(std::make_unique<Leaf>(i)).get());
    // Entry 2i is leaf i and entry 2i + 1 is leaf i / 2, which exists already because i / 2 is at
    // most i. Entries 2 and 5 are therefore both leaf 1, as checked below.
    list.Append(leaves[static_cast<size_t>(i / 2)].get());  // every leaf is shared
  }
  Bytes file = SavedFileBytes(&list);
  EXPECT_EQ(list.RecursiveStoredSize(), file.size());
  Restored restored = RestoredFromFile(file);
  auto* copy = dynamic_cast<OLSlistCollectables*>(restored.object);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 2u * kLeaves);
  EXPECT_EQ(copy->ItemAt(5), copy->ItemAt(2));  // both leaf 1
  // Deleting a list does not delete its items, as the original list shows, whose leaves belong to
  // unique_ptrs. The restored leaves are therefore freed first.
  copy->DeleteAll();
  delete copy;
}

TEST(OLPersistenceScaleTest, ThreadsSaveAndRestoreWithTablesOfTheirOwn) {
  // Each thread builds its own graph around its own seed. If the index tables were shared, objects
  // of the other thread would shift the numbering and the repeat could resolve to a wrong object.
  auto work = [](int seed, bool* ok) {
    for (int round = 0; round < 200; ++round) {
      Leaf leaf(seed);
      Example example;
      example.child = &leaf;
      Restored restored = RestoredFrom(Format::kBinary, SavedBytes(Format::kBinary, &example));
      auto* copy = dynamic_cast<Example*>(restored.object);
      if (copy == nullptr || copy->again != copy->child || static_cast<Leaf*>(copy->child)->value != seed) {
        *ok = false;
      }
      DeleteGraph(copy);
    }
  };
  // One flag per thread, so neither writes what the other does, and both are read only after the
  // joins.
  bool ok1 = true, ok2 = true;
  std::thread first(work, 1, &ok1), second(work, 2, &ok2);
  first.join();
  second.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

}  // namespace
}  // namespace ol::test
