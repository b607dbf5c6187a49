// A fixed graph saved in every stored format gives the very bytes recorded in
// tests/ol/fixtures: the save path may get faster, the stored form may not change.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/collections/OLCollectableAssociation.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/lists/OLSlistCollectables.h"
#include "support/BuildPaths.h"

namespace ol::test {
namespace {

// Leaves shared by lists of ten as in the object-graph benchmark (each leaf in two
// lists), objects known by string id, associations, null entries and the root among
// its own children: every kind of frame, back reference and string-id slot.
class FixedGraph {
 public:
  static constexpr int kLeaves = 200;
  static constexpr int kListStride = 5;
  static constexpr int kEntriesPerList = 10;

  FixedGraph() {
    for (int i = 0; i < kLeaves; ++i) leaves_.push_back(std::make_unique<Leaf>((i * 7919 - 50000) ^ (i << 20)));
    for (int j = 0; j < kLeaves / kListStride; ++j) {
      auto& list = lists_.emplace_back(std::make_unique<OLSlistCollectables>());
      for (int k = 0; k < kEntriesPerList; ++k) list->Append(leaves_[(j * kListStride + k) % kLeaves].get());
      if (j % 7 == 0) list->Append(nullptr);
      root_.children.push_back(list.get());
    }
    for (int i = 0; i < 3; ++i) named_.push_back(std::make_unique<Named>());
    for (int i = 0; i < 4; ++i) {
      pairs_.push_back(std::make_unique<OLCollectableAssociation>(named_[i % 3].get(), leaves_[i * 13].get()));
      root_.children.push_back(pairs_.back().get());
    }
    root_.children.insert(root_.children.end(), {nullptr, &root_, named_[2].get(), lists_[3].get()});
    root_.value = -2;
  }

  const Node& Root() const { return root_; }

 private:
  std::vector<std::unique_ptr<Leaf>> leaves_;
  std::vector<std::unique_ptr<OLSlistCollectables>> lists_;
  std::vector<std::unique_ptr<Named>> named_;
  std::vector<std::unique_ptr<OLCollectableAssociation>> pairs_;
  Node root_;
};

Bytes FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(::test::TestSourceDir()) + "/ol/fixtures/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes SavedBigEndianBytes(const OLCollectable& object) {
  OLMemoryStreamBuf buffer;
  OLEndianOutStream stream(buffer, OLEndianOutStream::kBigEndian);
  OLSaveObject(stream, &object);
  stream.Flush();
  return buffer.Bytes();
}

TEST(OLGraphBytesTest, FixedGraphSavesToTheRecordedBytesInEveryFormat) {
  const FixedGraph graph;
  struct Case {
    const char* fixture;
    Bytes saved;
  };
  const Case cases[] = {
      {"graph.binary", SavedBytes(Format::kBinary, &graph.Root())},
      {"graph.text", SavedBytes(Format::kText, &graph.Root())},
      {"graph.endian-little", SavedBytes(Format::kEndian, &graph.Root())},
      {"graph.endian-big", SavedBigEndianBytes(graph.Root())},
      {"graph.file", SavedFileBytes(&graph.Root())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Bytes recorded = FixtureBytes(c.fixture);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(c.saved, recorded);
  }
  EXPECT_EQ(graph.Root().RecursiveStoredSize(), FixtureBytes("graph.file").size());
}

}  // namespace
}  // namespace ol::test
