#pragma once
// Small object graphs of a known shape, saved in every encoding that the graph fuzz
// targets read, the way their seeds are saved (fuzz/GraphRestoreFuzz.h), for the tests of
// the structure-aware mutator and of the scanner it relies on.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "GraphMarks.h"
#include "GraphRestoreFuzz.h"

namespace fuzz::test {

// One encoding as the scanner sees it and the writer that makes it.
struct SampleEncoding {
  const char* name;
  GraphFormat format;
  GraphEncoding encoding;
  size_t firstFrameAt;  // the bytes before the first object: a file's magic, an endian header
  size_t referenceBytes;  // how long a back reference to index 50 is
};

inline constexpr SampleEncoding kSampleEncodings[] = {
    {"BinaryStream", GraphFormat::kBinary, GraphEncoding::kStream, 0, 5},
    {"EndianStream", GraphFormat::kEndian, GraphEncoding::kStream, 9, 5},
    {"TextStream", GraphFormat::kText, GraphEncoding::kText, 0, 4},
    {"BinaryFile", GraphFormat::kFile, GraphEncoding::kFile, 4, 6},
};

inline void PrintTo(const SampleEncoding& encoding, std::ostream* out) { *out << encoding.name; }

inline constexpr uint16_t kListClass = 0x8033;
inline constexpr uint16_t kStackClass = 0x8036;
inline constexpr uint16_t kTextClass = 1008;

// outer list (1) { inner list (2) { text (3) }, text again (a back reference to 3) }
Bytes SharedTextGraph(GraphFormat format);

// A list of 60 texts (2..61) and the 50th object again: a back reference whose index
// bytes are the character '2' in a binary stream.
Bytes FiftiethObjectAgainGraph(GraphFormat format);

// A stack (1) holding a text (2): a class the shared text graph does not hold.
Bytes StackGraph(GraphFormat format);

// The class ids of the objects the scanner finds, in their order.
std::vector<uint16_t> ClassIds(const GraphMarks& marks);

}  // namespace fuzz::test
