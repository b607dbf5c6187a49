// The scanner of the graph fuzz targets' mutator must read every encoding the project's
// own writers make: if it missed a frame or misread a back reference, the mutator would
// fall back to byte mutations without a word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphMarks.h"
#include "SampleGraphs.h"
#include "support/WorldTest.h"

namespace fuzz::test {
namespace {

std::vector<uint32_t> Ordinals(const GraphMarks& marks) {
  std::vector<uint32_t> ordinals;
  for (const GraphFrame& frame : marks.Frames()) ordinals.push_back(frame.ordinal);
  return ordinals;
}

using Ordinal = std::vector<uint32_t>;

class GraphMarksTest : public plat::test::WorldTest, public ::testing::WithParamInterface<SampleEncoding> {
 protected:
  bool Streamed() const { return GetParam().encoding != GraphEncoding::kFile; }
  // What a stream object or reference has open around it; nothing in a file.
  Ordinal Around(const Ordinal& streamed) const { return Streamed() ? streamed : Ordinal{}; }
};

TEST_P(GraphMarksTest, FindsTheObjectsOfANestedGraphAndTheBackReferenceToItsSharedObject) {
  const Bytes bytes = SharedTextGraph(GetParam().format);
  const GraphMarks marks(bytes.data(), bytes.size());

  ASSERT_EQ(ClassIds(marks), (std::vector<uint16_t>{kListClass, kListClass, kTextClass}));
  EXPECT_EQ(Ordinals(marks), (Ordinal{1, 2, 3}));
  const std::vector<GraphFrame>& frames = marks.Frames();
  EXPECT_EQ(frames[0].start, GetParam().firstFrameAt);
  EXPECT_EQ(frames[0].enclosing, Around({}));
  EXPECT_EQ(frames[1].enclosing, Around({1}));
  EXPECT_EQ(frames[2].enclosing, Around({1, 2}));
  for (const GraphFrame& frame : frames) {
    EXPECT_EQ(frame.encoding, GetParam().encoding);
    EXPECT_EQ(frame.graphEnd, bytes.size());
  }

  ASSERT_EQ(marks.References().size(), 1u);
  const GraphReference& reference = marks.References()[0];
  EXPECT_EQ(reference.encoding, GetParam().encoding);
  EXPECT_EQ(reference.index, 3);
  EXPECT_EQ(frames[reference.index - 1].classId, kTextClass) << "the reference names the shared text";
  EXPECT_EQ(reference.lastOrdinal, 3u);
  EXPECT_EQ(reference.enclosing, Around({1}));
  EXPECT_LT(frames[2].start, reference.start);

  if (!Streamed()) {
    for (const GraphFrame& frame : frames) EXPECT_EQ(frame.end, 0u) << "a file object has no end mark";
    EXPECT_EQ(reference.end, bytes.size());
    return;
  }
  // Each stream object ends at its own end mark: the text inside the inner list, the
  // inner list before the reference, the outer list with the input.
  const std::string endMark = GetParam().encoding == GraphEncoding::kText ? "\\]" : "}";
  for (const GraphFrame& frame : frames) {
    ASSERT_GE(frame.end, endMark.size());
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(frame.end - endMark.size()),
                          bytes.begin() + static_cast<std::ptrdiff_t>(frame.end)),
              endMark);
  }
  EXPECT_LT(frames[2].end, frames[1].end);
  EXPECT_LE(frames[1].end, reference.start);
  EXPECT_EQ(frames[0].end, bytes.size());
}

// Index 50 is '2' 0 0 0 in a binary stream: read as a text reference it would be index 2
// and two bytes long, and a retarget would write text into the binary stream.
TEST_P(GraphMarksTest, ReadsABackReferenceWhoseIndexBytesAreDigitsInItsOwnEncoding) {
  const Bytes bytes = FiftiethObjectAgainGraph(GetParam().format);
  const GraphMarks marks(bytes.data(), bytes.size());

  ASSERT_EQ(marks.References().size(), 1u);
  const GraphReference& reference = marks.References()[0];
  EXPECT_EQ(reference.encoding, GetParam().encoding);
  EXPECT_EQ(reference.index, 50);
  EXPECT_EQ(reference.end - reference.start, GetParam().referenceBytes);
  // A file object's contents are not framed, so words inside them may pass for objects
  // there (the lengths of the texts do); a stream's objects are exactly the 61 written.
  if (Streamed()) {
    EXPECT_EQ(marks.Frames().size(), 61u);
    EXPECT_EQ(reference.lastOrdinal, 61u);
    EXPECT_EQ(reference.enclosing, Ordinal{1});
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, GraphMarksTest, ::testing::ValuesIn(kSampleEncodings),
                         [](const ::testing::TestParamInfo<SampleEncoding>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fuzz::test
