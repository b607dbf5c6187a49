// Restoring damaged object graphs: every case fails cleanly, hands nothing back and
// frees every object it created.

#include <gtest/gtest.h>

#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/lists/OLSlistCollectables.h"

namespace ol::test {
namespace {

// Gives the value low byte first. The cast to unsigned comes before the shifts so that negative
// values split cleanly: -1 becomes four 0xFF bytes, and 0x8889 becomes 89 88 00 00.
Bytes Le32(int32_t value) {
  auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Replaces the 4 bytes at `offset` from the end.
Bytes PatchedFromEnd(Bytes bytes, size_t offset, int32_t value) {
  // The offset must be at least 4 and at most the size, or the copy would run outside the buffer.
  // With 5, the word lands just before the last byte, which stays as it was. The caller's bytes
  // are untouched because the parameter is a copy.
  Bytes word = Le32(value);
  std::copy(word.begin(), word.end(), bytes.end() - static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

// The live count is taken before the restore, so objects the caller already holds are part of the
// baseline. An equal count afterwards shows that whatever was created before the failure has been
// freed.
void ExpectStreamRestoreFails(Format format, const Bytes& bytes, const std::string& what) {
  int live = LiveObjects();
  Restored restored = RestoredFrom(format, bytes);
  EXPECT_FALSE(restored.ok) << what;
  EXPECT_EQ(restored.object, nullptr) << what;
  EXPECT_NE(restored.state & OLStreamState::kFail, 0) << what;
  EXPECT_EQ(LiveObjects(), live) << what;
}

// Works like the stream check, but without looking at failure bits: the result, the null object
// and the live count decide.
void ExpectFileRestoreFails(const Bytes& bytes, const std::string& what) {
  int live = LiveObjects();
  Restored restored = RestoredFromFile(bytes);
  EXPECT_FALSE(restored.ok) << what;
  EXPECT_EQ(restored.object, nullptr) << what;
  EXPECT_EQ(LiveObjects(), live) << what;
}

// A node holding a list with two leaves, one shared, and a named object twice: every
// frame kind appears in it.
struct RichGraph {
  // Indexes follow the order of first meeting: root 1, list 2, leaf 3, other 4, so the second
  // entry of leaf is saved as a reference to 3. The pointers lead to members of this same struct,
  // so a copy of it would still point into the original.
  RichGraph() {
    list.Append(&leaf);
    list.Append(&other);
    list.Append(&leaf);
    root.children = {&list, &named, &named, &secondNamed, nullptr};
  }
  Node root;
  OLSlistCollectables list;
  Leaf leaf{1}, other{2};
  Named named, secondNamed;
};

TEST(OLPersistenceBadInputTest, GraphCutShortAtAnyByteFailsInEveryFormat) {
  RichGraph graph;
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) {
    Bytes whole = SavedBytes(format, &graph.root);
    // The uncut bytes must restore first. Otherwise the cuts below could fail for a reason that
    // has nothing to do with their length.
    Restored intact = RestoredFrom(format, whole);
    ASSERT_TRUE(intact.ok) << NameOf(format);
    DeleteGraph(intact.object);
    size_t first = format == Format::kEndian ? 9 : 0;  // a cut header is the format's own failure
    // The whole length is left out because it would succeed. For the endian format the first cut
    // holds the complete header and no byte of the object.
    for (size_t n = first; n < whole.size(); ++n) {
      ExpectStreamRestoreFails(format, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)),
                               std::string(NameOf(format)) + " cut at " + std::to_string(n));
    }
  }
}

TEST(OLPersistenceBadInputTest, FileCutShortAtAnyByteFails) {
  RichGraph graph;
  Bytes whole = SavedFileBytes(&graph.root);
  Restored intact = RestoredFromFile(whole);
  ASSERT_TRUE(intact.ok);
  DeleteGraph(intact.object);
  // Here the cuts start at 0, so an empty file and a partly written magic must fail too.
  for (size_t n = 0; n < whole.size(); ++n) {
    ExpectFileRestoreFails(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)),
                           "cut at " + std::to_string(n));
  }
}

TEST(OLPersistenceBadInputTest, DamagedStreamFramingFails) {
  Named named, secondNamed;
  Node twice;  // the second child is '@' 2, the last 6 bytes end with its index and '}'
  twice.children = {&named, &named};
  Node two;  // the second child's class is 0x888E with index 3, then '{' '}' '}'
  two.children = {&named, &secondNamed};
  // The tail is '@', 02 00 00 00, '}', so offset 5 overwrites the index and keeps the brace. The
  // node has index 1, the named object 2 and its string id 3, which makes 3 a slot of the wrong
  // kind and 4 the first one beyond the table.
  Bytes twiceBytes = SavedBytes(Format::kBinary, &twice);
  // The tail is ':' 8E 88, then 03 00 00 00, then three braces. Offset 7 therefore replaces the
  // index of the string id: 2 is an object's slot, and 40 lies beyond the table.
  Bytes twoBytes = SavedBytes(Format::kBinary, &two);
  Leaf leaf(1);
  Bytes leafBytes = SavedBytes(Format::kBinary, &leaf);
  Bytes badClose = leafBytes;
  badClose.back() = ']';

  struct Case {
    const char* what;
    // Class ids in the rows are low byte first: 0xEA, 0x7E is Leaf's 0x7EEA and 0x33, 0x80 the
    // list's 0x8033. In the last row the count promises two items, but the list's '}' stands where
    // the second should begin.
    Bytes bytes;
  } cases[] = {
      {"unknown tag", {'#'}},
      {"unknown class id", {':', 0xD2, 0x04, '{', '}'}},
      {"no opening brace", {':', 0xEA, 0x7E, '(', 1, 0, 0, 0, '}'}},
      {"wrong closing brace", badClose},
      {"back reference beyond the table", Concat({{'@'}, Le32(1)})},
      {"negative back reference", Concat({{'@'}, Le32(-1)})},
      {"back reference to a string-id slot", PatchedFromEnd(twiceBytes, 5, 3)},
      {"back reference beyond the table inside a graph", PatchedFromEnd(twiceBytes, 5, 4)},
      {"string-id reference to an object slot", PatchedFromEnd(twoBytes, 7, 2)},
      {"string-id reference beyond the table", PatchedFromEnd(twoBytes, 7, 40)},
      {"unknown string id", Concat({{':', 0x8F, 0x88}, Le32(3), Le32(3), {'a', 'b', 'c', '{', '}'}})},
      {"list with fewer items than its count", Concat({{':', 0x33, 0x80, '{'}, Le32(2), leafBytes, {'}'}})},
  };
  // The patches above must hit what they aim at.
  ASSERT_EQ(Bytes(twiceBytes.end() - 6, twiceBytes.end() - 4), (Bytes{'@', 2}));
  ASSERT_EQ(Bytes(twoBytes.end() - 10, twoBytes.end() - 7), (Bytes{':', 0x8E, 0x88}));
  for (const Case& c : cases) ExpectStreamRestoreFails(Format::kBinary, c.bytes, c.what);
}

TEST(OLPersistenceBadInputTest, DamagedFileFramingFails) {
  Leaf leaf(1);
  // The last row skips the first 4 bytes of this because a nested object carries no magic of its
  // own. Its list claims three items and finds one leaf before the file ends.
  Bytes leafFile = SavedFileBytes(&leaf);
  Bytes magic = Le32(0x8888);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"wrong magic", Concat({Le32(0x8889), {0xEA, 0x7E, 1, 0, 0, 0}})},
      {"unknown class id", Concat({magic, {0xD2, 0x04}})},
      {"back reference beyond the table", Concat({magic, {0xFF, 0xFF}, Le32(1)})},
      {"negative back reference", Concat({magic, {0xFF, 0xFF}, Le32(-7)})},
      {"string-id reference with no string id", Concat({magic, {0x8E, 0x88}, Le32(0)})},
      {"unknown string id", Concat({magic, {0x8F, 0x88}, Le32(2), {'z', 'z'}})},
      {"string id longer than the file", Concat({magic, {0x8F, 0x88}, Le32(0x7FFFFFFF), {'z'}})},
      {"list with fewer items than its count",
       Concat({magic, {0x33, 0x80}, Le32(3), Bytes(leafFile.begin() + 4, leafFile.end())})},
  };
  for (const Case& c : cases) ExpectFileRestoreFails(c.bytes, c.what);
}

TEST(OLPersistenceBadInputTest, RestoreIntoRefusesABackReferenceToAnotherObject) {
  Leaf leaf(1);
  Node node;
  node.children = {&leaf};
  Bytes bytes = SavedBytes(Format::kBinary, &node);
  // The node restored into itself: a back reference that names index 2 for the root.
  Bytes intoOther = Concat({{'@'}, Le32(2)});
  Leaf target;
  OLMemoryStreamBuf buffer(intoOther);
  OLBinaryInStream stream(buffer);
  // Index 2 does not name the target, so returning the target would report an object that was
  // never filled.
  EXPECT_EQ(OLRestoreObjectInto(stream, &target), nullptr);
  EXPECT_TRUE(stream.IsFail());
}

TEST(OLPersistenceBadInputTest, NestingDeeperThanTheLimitFailsWithoutExhaustingTheStack) {
  Bytes bytes;
  const int depth = 5000;
  // Each pass adds one node of 12 bytes: tag and class id, brace, value, and a count of one child.
  // The next node is that child.
  for (int i = 0; i < depth; ++i) bytes = Concat({bytes, {':', 0x03, 0x7E, '{'}, Le32(i), Le32(1)});
  // A null serves as the innermost child, and one closing brace per level follows. The framing is
  // thus complete, which leaves the depth as the reason for failing.
  bytes = Concat({bytes, {'@'}, Le32(0)});
  for (int i = 0; i < depth; ++i) bytes.push_back('}');
  ExpectStreamRestoreFails(Format::kBinary, bytes, "deep nesting");
}

TEST(OLPersistenceBadInputTest, StreamThatIsNotGoodReadsNothing) {
  Leaf leaf(1);
  OLMemoryStreamBuf buffer(SavedBytes(Format::kBinary, &leaf));
  OLBinaryInStream stream(buffer);
  stream.SetState(OLStreamState::kFail);
  OLCollectable* object = nullptr;
  OLRestoreObject(stream, object);
  EXPECT_EQ(object, nullptr);
  // Position 0 shows that not even the tag was taken from the buffer.
  EXPECT_EQ(buffer.ReadPosition(), 0u);
}

TEST(OLPersistenceBadInputTest, EmptyTextStreamEndsWithoutAnObject) {
  OLMemoryStreamBuf buffer;
  OLTextInStream stream(buffer);
  OLCollectable* object = nullptr;
  // The false result tells the end of the data from a saved null, which also leaves the pointer
  // null but counts as a success.
  EXPECT_FALSE(OLTryRestoreObject(stream, object));
  EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(stream.IsEof());
}

}  // namespace
}  // namespace ol::test
