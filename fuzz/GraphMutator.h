#pragma once
// A structure-aware mutator for the fuzz targets whose input holds object graphs (graph
// files and streams, settings dictionaries, driver data, font spool files, the records of
// disk files and of stored pools). Byte mutations seldom make a valid back reference, yet
// back references are what makes a graph a graph: one that names the object still under
// restore, or a set reached again through its own items, are the inputs that break a
// restore. So, besides libFuzzer's own mutations, it finds the frames and back references
// (GraphMarks.h) and
// - retargets a back reference, mostly to an object still being restored around it, to a
//   small index or to one not read yet;
// - puts a back reference in place of an object, or inserts one beside the others;
// - copies an object into another, into itself, or right after itself (a repeated key of
//   a dictionary or a pool, with the bytes before it);
// - swaps an object's class id for another registered one;
// and crosses two inputs over by moving an object of one into the other.
//
// A target includes this header once, in its own source, and gets libFuzzer's
// LLVMFuzzerCustomMutator and LLVMFuzzerCustomCrossOver. The replay build renames both per
// target, as it does the other entry points; they are never called there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GraphMarks.h"

// libFuzzer's own mutations; absent from the replay build, which never mutates.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

class GraphMutator {
 public:
  explicit GraphMutator(unsigned seed) : random_(seed) {}

  // Mutates the input in place; answers its new size, at most maxSize.
  size_t Mutate(uint8_t* data, size_t size, size_t maxSize) {
    // One mutation in four is libFuzzer's alone, so that contents change too.
    if (Below(4) == 0) return LibFuzzerMutate(data, size, maxSize);
    const GraphMarks marks(data, size);
    std::vector<uint8_t> bytes(data, data + size);
    bool changed = false;
    for (int attempt = 0; attempt < 3 && !changed && !marks.Empty(); ++attempt) changed = MutateStructure(bytes, marks);
    if (!changed || bytes.size() > maxSize) return LibFuzzerMutate(data, size, maxSize);
    std::copy(bytes.begin(), bytes.end(), data);
    // And one in four of the structural mutations gets a byte mutation on top.
    if (Below(4) == 0) return LibFuzzerMutate(data, bytes.size(), maxSize);
    return bytes.size();
  }

  // An object of the second input put into the first, in place of one of its objects or
  // between its marks. 0 when the second holds no object.
  size_t CrossOver(const uint8_t* first, size_t firstSize, const uint8_t* second, size_t secondSize, uint8_t* out,
                   size_t maxOutSize) {
    const GraphMarks into(first, firstSize);
    const GraphMarks from(second, secondSize);
    if (from.Frames().empty() || into.Boundaries().empty()) return 0;
    const GraphFrame& donor = Pick(from.Frames());
    const std::vector<uint8_t> object(second + donor.start, second + EndOf(donor, from));
    std::vector<uint8_t> bytes(first, first + firstSize);
    if (!into.Frames().empty() && Below(2) == 0) {
      const GraphFrame& replaced = Pick(into.Frames());
      Replace(bytes, replaced.start, EndOf(replaced, into), object);
    } else {
      Replace(bytes, Pick(into.Boundaries()), 0, object);
    }
    if (bytes.size() > maxOutSize) return 0;
    std::copy(bytes.begin(), bytes.end(), out);
    return bytes.size();
  }

 private:
  using Bytes = std::vector<uint8_t>;

  uint32_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(random_() % bound); }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

  static size_t LibFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) {
    return LLVMFuzzerMutate != nullptr ? LLVMFuzzerMutate(data, size, maxSize) : size;
  }

  // Puts `with` in place of [start, end), or inserts it at `start` when end is 0.
  static void Replace(Bytes& bytes, size_t start, size_t end, const Bytes& with) {
    if (end < start) end = start;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(start), with.begin(), with.end());
  }

  static void AppendLittleEndian(Bytes& bytes, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  static void AppendText(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

  static Bytes ReferenceBytes(GraphEncoding encoding, int32_t index) {
    Bytes bytes;
    switch (encoding) {
      case GraphEncoding::kFile:
        AppendLittleEndian(bytes, OLBackReferenceTag, 2);
        AppendLittleEndian(bytes, static_cast<uint32_t>(index), 4);
        break;
      case GraphEncoding::kStream:
        bytes.push_back(OLBackReferenceMark);
        AppendLittleEndian(bytes, static_cast<uint32_t>(index), 4);
        break;
      case GraphEncoding::kText:
        AppendText(bytes, OLBackReferenceMark + std::to_string(index) + "\n");
        break;
    }
    return bytes;
  }

  static Bytes HeaderBytes(GraphEncoding encoding, uint16_t classId) {
    Bytes bytes;
    switch (encoding) {
      case GraphEncoding::kFile:
        AppendLittleEndian(bytes, classId, 2);
        break;
      case GraphEncoding::kStream:
        bytes.push_back(OLNewObjectMark);
        AppendLittleEndian(bytes, classId, 2);
        bytes.push_back(OLContentsStartMark);
        break;
      case GraphEncoding::kText:
        AppendText(bytes, OLNewObjectMark + std::to_string(classId) + "\n\\[");
        break;
    }
    return bytes;
  }

  // Where a frame ends: its end mark, or for a file object (which has none) a guess
  // among the next few marks, up to the end of its graph.
  size_t EndOf(const GraphFrame& frame, const GraphMarks& marks) {
    if (frame.end != 0) return frame.end;
    const std::vector<size_t>& boundaries = marks.Boundaries();
    auto next = std::upper_bound(boundaries.begin(), boundaries.end(), frame.headerEnd);
    const size_t ahead = static_cast<size_t>(boundaries.end() - next);
    if (ahead == 0) return frame.graphEnd;
    return std::min(*(next + Below(std::min<size_t>(ahead, 8))), frame.graphEnd);
  }

  // The index a new or retargeted back reference names, given the objects open around
  // its place and the number of objects of its graph read before it.
  int32_t ChooseIndex(const std::vector<uint32_t>& enclosing, uint32_t lastOrdinal) {
    static constexpr int32_t kWild[] = {-1, 0x10000, 0x7FFFFFFF, INT32_MIN};
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:  // an object still under restore around it (in a file, the first few enclose most)
        if (!enclosing.empty()) return static_cast<int32_t>(Pick(enclosing));
        return lastOrdinal == 0 ? 0 : static_cast<int32_t>(1 + Below(std::min<uint32_t>(lastOrdinal, 3)));
      case 3:
      case 4:  // the innermost such object: it would hold itself
        return static_cast<int32_t>(enclosing.empty() ? lastOrdinal : enclosing.back());
      case 5:
      case 6:  // any object read before
        return static_cast<int32_t>(Below(lastOrdinal + 1));
      case 7:
        return static_cast<int32_t>(Below(4));
      case 8:  // one not read yet
        return static_cast<int32_t>(lastOrdinal + 1 + Below(2));
      default:
        return kWild[Below(std::size(kWild))];
    }
  }

  bool MutateStructure(Bytes& bytes, const GraphMarks& marks) {
    switch (Below(6)) {
      case 0:
        return RetargetReference(bytes, marks);
      case 1:
        return ReplaceFrameByReference(bytes, marks);
      case 2:
        return InsertReference(bytes, marks);
      case 3:
        return NestCopy(bytes, marks);
      case 4:
        return RepeatFrame(bytes, marks);
      default:
        return SwapClassId(bytes, marks);
    }
  }

  bool RetargetReference(Bytes& bytes, const GraphMarks& marks) {
    if (marks.References().empty()) return false;
    const GraphReference& reference = Pick(marks.References());
    const int32_t index = ChooseIndex(reference.enclosing, reference.lastOrdinal);
    Replace(bytes, reference.start, reference.end, ReferenceBytes(reference.encoding, index));
    return true;
  }

  bool ReplaceFrameByReference(Bytes& bytes, const GraphMarks& marks) {
    if (marks.Frames().empty()) return false;
    const GraphFrame& frame = Pick(marks.Frames());
    const int32_t index = ChooseIndex(frame.enclosing, frame.ordinal - 1);
    Replace(bytes, frame.start, EndOf(frame, marks), ReferenceBytes(frame.encoding, index));
    return true;
  }

  // The frame that opened last before `offset`, if any.
  static const GraphFrame* FrameBefore(const GraphMarks& marks, size_t offset) {
    const GraphFrame* before = nullptr;
    for (const GraphFrame& frame : marks.Frames()) {
      if (frame.start >= offset) break;
      before = &frame;
    }
    return before;
  }

  bool InsertReference(Bytes& bytes, const GraphMarks& marks) {
    const size_t at = Pick(marks.Boundaries());
    const GraphFrame* before = FrameBefore(marks, at);
    if (before == nullptr) return false;
    // Inside a stream object that is still open there, that object encloses the place too.
    std::vector<uint32_t> enclosing = before->enclosing;
    if (before->encoding != GraphEncoding::kFile && at < before->end) enclosing.push_back(before->ordinal);
    Replace(bytes, at, 0, ReferenceBytes(before->encoding, ChooseIndex(enclosing, before->ordinal)));
    return true;
  }

  // A copy of an object put elsewhere: into another object, or into itself.
  bool NestCopy(Bytes& bytes, const GraphMarks& marks) {
    if (marks.Frames().empty()) return false;
    const GraphFrame& frame = Pick(marks.Frames());
    const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(frame.start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(EndOf(frame, marks)));
    const size_t at = Below(3) == 0 ? frame.headerEnd : Pick(marks.Boundaries());
    Replace(bytes, at, 0, copy);
    return true;
  }

  // An object written twice in a row, half the time with the bytes between it and the mark
  // before it (a dictionary's or a pool's key).
  bool RepeatFrame(Bytes& bytes, const GraphMarks& marks) {
    if (marks.Frames().empty()) return false;
    const GraphFrame& frame = Pick(marks.Frames());
    size_t start = frame.start;
    if (Below(2) == 0) {
      const std::vector<size_t>& boundaries = marks.Boundaries();
      auto before = std::lower_bound(boundaries.begin(), boundaries.end(), frame.start);
      start = before == boundaries.begin() ? 0 : *(before - 1);
    }
    const size_t end = EndOf(frame, marks);
    const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    Replace(bytes, end, 0, copy);
    return true;
  }

  // Half the time a class the input already holds, else any class the factory makes.
  bool SwapClassId(Bytes& bytes, const GraphMarks& marks) {
    if (marks.Frames().empty()) return false;
    const GraphFrame& frame = Pick(marks.Frames());
    static const std::vector<uint16_t> registered = GraphMarks::RegisteredIdList();
    const uint16_t classId = Below(2) == 0 || registered.empty() ? Pick(marks.Frames()).classId : Pick(registered);
    if (classId == frame.classId) return false;
    Replace(bytes, frame.start, frame.headerEnd, HeaderBytes(frame.encoding, classId));
    return true;
  }

  std::minstd_rand random_;
};

}  // namespace fuzz

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  fuzz::GraphMutator mutator(seed);
  return mutator.Mutate(data, size, maxSize);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t firstSize, const uint8_t* second,
                                            size_t secondSize, uint8_t* out, size_t maxOutSize, unsigned int seed) {
  fuzz::GraphMutator mutator(seed);
  return mutator.CrossOver(first, firstSize, second, secondSize, out, maxOutSize);
}
