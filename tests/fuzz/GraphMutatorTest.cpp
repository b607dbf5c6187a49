// The graph fuzz targets' mutator, seen through the scanner: over a few hundred mutations
// of a small graph it makes each structural change it is there for, in every encoding.
// libFuzzer is not linked here, so its byte mutations are absent (LLVMFuzzerMutate is a
// weak symbol): a mutation that would be libFuzzer's leaves the input as it was, and any
// change seen is the mutator's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GraphMutator.h"
#include "SampleGraphs.h"
#include "support/WorldTest.h"

namespace fuzz::test {
namespace {

constexpr unsigned kSeed = 20240611;
constexpr int kMutations = 400;

bool Contains(const std::vector<uint32_t>& ordinals, int32_t index) {
  return index > 0 && std::find(ordinals.begin(), ordinals.end(), static_cast<uint32_t>(index)) != ordinals.end();
}

// What the scanner sees of a mutation's input and output.
struct Mutation {
  const GraphMarks& before;
  const Bytes& output;
  const GraphMarks& after;
};

// The same objects, and a back reference that now names an object still being restored
// around it: one of the stream objects open there, or in a file the graph's first object,
// which holds every other.
bool RetargetsAReferenceToAnObjectAroundIt(const Mutation& m) {
  if (ClassIds(m.after) != ClassIds(m.before) || m.after.References().size() != m.before.References().size()) return false;
  return std::any_of(m.after.References().begin(), m.after.References().end(), [](const GraphReference& reference) {
    return reference.encoding == GraphEncoding::kFile ? reference.index == 1 : Contains(reference.enclosing, reference.index);
  });
}

// Fewer objects, and a back reference where one of them began.
bool ReplacesAnObjectByAReference(const Mutation& m) {
  if (m.after.Frames().size() >= m.before.Frames().size()) return false;
  for (const GraphFrame& frame : m.before.Frames()) {
    for (const GraphReference& reference : m.after.References()) {
      if (reference.start == frame.start) return true;
    }
  }
  return false;
}

// Two objects of one class, the second where the first ends (or, in a file, past its
// class word), with the same bytes.
bool HoldsAnObjectBesideItsCopy(const GraphMarks& marks, const Bytes& bytes) {
  for (const GraphFrame& first : marks.Frames()) {
    for (const GraphFrame& second : marks.Frames()) {
      if (second.classId != first.classId || second.start <= first.headerEnd) continue;
      if (first.end != 0 && second.start != first.end) continue;
      const size_t length = second.start - first.start;
      if (second.start + length > bytes.size()) continue;
      if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(first.start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(second.start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(second.start)))
        return true;
    }
  }
  return false;
}

bool CopiesAnObjectBesideItself(const Mutation& m) {
  return m.after.Frames().size() > m.before.Frames().size() && HoldsAnObjectBesideItsCopy(m.after, m.output);
}

// The same number of objects, one of another class.
bool SwapsAClassId(const Mutation& m) {
  const std::vector<uint16_t> before = ClassIds(m.before);
  const std::vector<uint16_t> after = ClassIds(m.after);
  if (after.size() != before.size()) return false;
  size_t changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
  return changed == 1;
}

struct Kind {
  const char* name;
  bool (*seen)(const Mutation&);
};

constexpr Kind kKinds[] = {
    {"a back reference retargeted to an object around it", &RetargetsAReferenceToAnObjectAroundIt},
    {"an object replaced by a back reference", &ReplacesAnObjectByAReference},
    {"an object copied beside itself", &CopiesAnObjectBesideItself},
    {"a class id swapped", &SwapsAClassId},
};

class GraphMutatorTest : public plat::test::WorldTest, public ::testing::WithParamInterface<SampleEncoding> {};

TEST_P(GraphMutatorTest, MakesEachStructuralChangeWithinTheSizeLimit) {
  const bool libFuzzerLinked = LLVMFuzzerMutate != nullptr;
  ASSERT_FALSE(libFuzzerLinked) << "its byte mutations would be counted as the mutator's";
  const Bytes input = SharedTextGraph(GetParam().format);
  const GraphMarks before(input.data(), input.size());
  ASSERT_FALSE(HoldsAnObjectBesideItsCopy(before, input));
  // A limit the input just fits, one a little larger and one with room for any copy (the
  // last: a mutation that does not fit is dropped for a byte mutation, absent here).
  const size_t limits[] = {input.size(), input.size() + 8, 4 * input.size()};

  GraphMutator mutator(kSeed);
  std::vector<int> seen(std::size(kKinds), 0);
  int unchangedWithRoom = 0;
  for (int i = 0; i < kMutations; ++i) {
    const size_t maxSize = limits[static_cast<size_t>(i) % std::size(limits)];
    Bytes buffer(input);
    buffer.resize(maxSize);
    const size_t size = mutator.Mutate(buffer.data(), input.size(), maxSize);
    ASSERT_LE(size, maxSize) << "mutation " << i;
    buffer.resize(size);
    const GraphMarks after(buffer.data(), buffer.size());
    if (buffer == input) {
      unchangedWithRoom += maxSize == limits[2] ? 1 : 0;
      continue;
    }
    const Mutation mutation{before, buffer, after};
    for (size_t kind = 0; kind < std::size(kKinds); ++kind) seen[kind] += kKinds[kind].seen(mutation) ? 1 : 0;
  }
  for (size_t kind = 0; kind < std::size(kKinds); ++kind) EXPECT_GT(seen[kind], 0) << kKinds[kind].name;
  // A quarter would be libFuzzer's alone; with room for any copy, most change the graph.
  EXPECT_LT(unchangedWithRoom, kMutations / static_cast<int>(std::size(limits)) / 2);
}

// The bytes of a stack frame of the donor: the whole frame, or in a file (whose objects
// have no end mark) its class word and count up to the object it holds.
Bytes StackBytes(const Bytes& donor) {
  const GraphMarks marks(donor.data(), donor.size());
  const GraphFrame& stack = marks.Frames().at(0);
  const size_t end = stack.end != 0 ? stack.end : marks.Frames().at(1).start;
  return Bytes(donor.begin() + static_cast<std::ptrdiff_t>(stack.start), donor.begin() + static_cast<std::ptrdiff_t>(end));
}

TEST_P(GraphMutatorTest, CrossOverMovesAnObjectOfOneInputIntoTheOther) {
  const Bytes first = SharedTextGraph(GetParam().format);
  const Bytes second = StackGraph(GetParam().format);
  ASSERT_EQ(GraphMarks(second.data(), second.size()).Frames().at(0).classId, kStackClass);
  const Bytes stack = StackBytes(second);
  const size_t limits[] = {first.size(), 4 * (first.size() + second.size())};

  GraphMutator mutator(kSeed);
  int moved = 0;
  for (int i = 0; i < 100; ++i) {
    const size_t maxSize = limits[static_cast<size_t>(i) % std::size(limits)];
    Bytes out(maxSize);
    const size_t size = mutator.CrossOver(first.data(), first.size(), second.data(), second.size(), out.data(), maxSize);
    ASSERT_LE(size, maxSize) << "cross-over " << i;
    out.resize(size);
    const GraphMarks marks(out.data(), out.size());
    for (const GraphFrame& frame : marks.Frames()) {
      const auto at = out.begin() + static_cast<std::ptrdiff_t>(frame.start);
      if (frame.classId == kStackClass && static_cast<size_t>(out.end() - at) >= stack.size() &&
          std::equal(stack.begin(), stack.end(), at))
        ++moved;
    }
  }
  EXPECT_GT(moved, 0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, GraphMutatorTest, ::testing::ValuesIn(kSampleEncodings),
                         [](const ::testing::TestParamInfo<SampleEncoding>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fuzz::test
