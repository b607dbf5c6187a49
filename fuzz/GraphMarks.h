#pragma once
// Where the object graphs inside a fuzz input frame their objects, found by their marks
// alone, for the structure-aware mutator (GraphMutator.h). The contents of an object are its
// class's own and cannot be parsed here, so the marks are found by scanning: a guess that
// is sometimes wrong costs one useless mutation, nothing more.
//
// Three encodings are recognised wherever they stand in the input (behind a target's own
// prefix bytes, inside the records of a disk file, in registry chunks):
// - binary files: after the magic 0x8888, a class word that the factory registers opens a
//   new object, 0xFFFF and an int32 index is a back reference; the contents have no end
//   mark, so where a file object ends is unknown;
// - binary and endian-tagged streams: ':' class-id (two bytes) '{' ... '}', '@' int32;
// - text streams: ':' decimal class id, then the escaped contents mark "\[" ... "\]",
//   '@' decimal index.
// Objects are numbered as the restore numbers them: 1 for the first of a graph (0 is the
// nil object), and a graph starts again at each file magic and at each outermost stream
// object.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLPersistence.h"

namespace fuzz {

enum class GraphEncoding : uint8_t { kFile, kStream, kText };

// A new-object frame: [start, headerEnd) is its tag, class id and contents mark;
// `end` is one past its end mark when the encoding has one, else 0.
struct GraphFrame {
  GraphEncoding encoding;
  size_t start;
  size_t headerEnd;
  size_t end;
  uint16_t classId;
  uint32_t ordinal;
  // Ordinals of the frames still open around it, outermost first; empty in a file, where
  // a frame's end is not known (every object of the graph read before may enclose it).
  std::vector<uint32_t> enclosing;
  // Where its graph ends (the next file magic, or the end of the input).
  size_t graphEnd;
};

// A back reference: [start, end) holds its tag and index.
struct GraphReference {
  GraphEncoding encoding;
  size_t start;
  size_t end;
  int32_t index;
  uint32_t lastOrdinal;  // the number of objects of its graph read before it
  std::vector<uint32_t> enclosing;  // as for a frame
};

class GraphMarks {
 public:
  GraphMarks(const uint8_t* data, size_t size) : data_(data), size_(size) { Scan(); }

  const std::vector<GraphFrame>& Frames() const { return frames_; }
  const std::vector<GraphReference>& References() const { return references_; }
  // Offsets where an object or a reference may be put: every mark's start, every frame's
  // contents start and the input's end.
  const std::vector<size_t>& Boundaries() const { return boundaries_; }
  bool Empty() const { return frames_.empty() && references_.empty(); }

  // The class ids the factory can make (tags excluded), found once per process.
  static const std::vector<bool>& RegisteredIds() {
    static const std::vector<bool> registered = [] {
      std::vector<bool> ids(0x10000, false);
      for (uint32_t id = 0; id < 0x10000; ++id) {
        const auto word = static_cast<uint16_t>(id);
        if (word == OLBackReferenceTag || word == OLNewStringIdTag || word == OLStringIdReferenceTag) continue;
        ids[id] = OLFactoryInstance()->CreateFunctionFor(word) != nullptr;
      }
      return ids;
    }();
    return registered;
  }
  static std::vector<uint16_t> RegisteredIdList() {
    std::vector<uint16_t> list;
    const std::vector<bool>& registered = RegisteredIds();
    for (uint32_t id = 0; id < registered.size(); ++id) {
      if (registered[id]) list.push_back(static_cast<uint16_t>(id));
    }
    return list;
  }

 private:
  // Indices larger than this are taken for other data, not for a back reference.
  static constexpr int32_t kLargestIndex = 0xFFFF;
  static constexpr uint8_t kMagic[] = {0x88, 0x88, 0x00, 0x00};

  struct Open {
    size_t frame;  // into frames_
    GraphEncoding encoding;
  };

  uint16_t Word(size_t at) const { return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8)); }
  int32_t Long(size_t at) const {
    return static_cast<int32_t>(static_cast<uint32_t>(data_[at]) | (static_cast<uint32_t>(data_[at + 1]) << 8) |
                                (static_cast<uint32_t>(data_[at + 2]) << 16) | (static_cast<uint32_t>(data_[at + 3]) << 24));
  }
  bool Has(size_t at, size_t count) const { return at + count <= size_; }
  bool IsDigit(size_t at) const { return at < size_ && data_[at] >= '0' && data_[at] <= '9'; }

  // A decimal number at `at` (a '-' first allowed): its value and the offset after it.
  bool Decimal(size_t at, int64_t& value, size_t& after) const {
    bool negative = at < size_ && data_[at] == '-';
    size_t digit = at + (negative ? 1 : 0);
    if (!IsDigit(digit)) return false;
    value = 0;
    for (; IsDigit(digit) && value < 0x100000000LL; ++digit) value = value * 10 + (data_[digit] - '0');
    if (negative) value = -value;
    after = digit;
    return true;
  }

  size_t SkipSpace(size_t at) const {
    while (at < size_ && (data_[at] == '\n' || data_[at] == ' ' || data_[at] == '\r' || data_[at] == '\t')) ++at;
    return at;
  }

  void Scan() {
    size_t at = 0;
    while (at < size_) at = ScanAt(at);
    boundaries_.push_back(size_);
  }

  // Reads the mark at `at`, if any, and answers where scanning goes on. The contents of a
  // binary stream object are binary: an index or a value whose bytes read as digits (a
  // back reference to object 50 is '@' '2' 0 0 0) is no text mark there.
  size_t ScanAt(size_t at) {
    size_t after = 0;
    const bool inBinaryStream = !open_.empty() && open_.back().encoding == GraphEncoding::kStream;
    if ((!inBinaryStream && TextMark(at, after)) || StreamMark(at, after) || FileMark(at, after)) return after;
    return at + 1;
  }

  bool TextMark(size_t at, size_t& after) {
    const uint8_t c = data_[at];
    if (c == '\\' && Has(at, 2)) {
      // An escape pair; "\]" ends a text frame, any other stands for one character.
      after = at + 2;
      if (data_[at + 1] == ']') CloseStreamFrame(GraphEncoding::kText, at, after);
      return true;
    }
    int64_t value = 0;
    size_t digitsEnd = 0;
    if (c == ':' && Decimal(at + 1, value, digitsEnd) && value >= 0 && value <= 0xFFFF &&
        RegisteredIds()[static_cast<size_t>(value)]) {
      const size_t mark = SkipSpace(digitsEnd);
      if (!Has(mark, 2) || data_[mark] != '\\' || data_[mark + 1] != '[') return false;
      after = mark + 2;
      OpenStreamFrame(GraphEncoding::kText, at, after, static_cast<uint16_t>(value));
      return true;
    }
    if (c == '@' && Decimal(at + 1, value, digitsEnd) && value >= -1 && value <= kLargestIndex) {
      after = digitsEnd < size_ && data_[digitsEnd] == '\n' ? digitsEnd + 1 : digitsEnd;
      AddReference(GraphEncoding::kText, at, after, static_cast<int32_t>(value));
      return true;
    }
    return false;
  }

  bool StreamMark(size_t at, size_t& after) {
    const uint8_t c = data_[at];
    if (c == ':' && Has(at, 4) && data_[at + 3] == '{' && RegisteredIds()[Word(at + 1)]) {
      after = at + 4;
      OpenStreamFrame(GraphEncoding::kStream, at, after, Word(at + 1));
      return true;
    }
    if (c == '@' && Has(at, 5) && Long(at + 1) >= 0 && Long(at + 1) <= kLargestIndex) {
      after = at + 5;
      AddReference(GraphEncoding::kStream, at, after, Long(at + 1));
      return true;
    }
    if (c == '}' && !open_.empty() && open_.back().encoding == GraphEncoding::kStream) {
      after = at + 1;
      CloseStreamFrame(GraphEncoding::kStream, at, after);
      return true;
    }
    return false;
  }

  bool FileMark(size_t at, size_t& after) {
    if (Has(at, sizeof kMagic) && std::equal(kMagic, kMagic + sizeof kMagic, data_ + at)) {
      StartFileGraph(at);
      after = at + sizeof kMagic;
      return true;
    }
    if (!inFile_ || !Has(at, 2)) return false;
    const uint16_t word = Word(at);
    if (word == OLBackReferenceTag && Has(at, 6) && Long(at + 2) >= 0 && Long(at + 2) <= kLargestIndex) {
      after = at + 6;
      AddReference(GraphEncoding::kFile, at, after, Long(at + 2));
      return true;
    }
    if (!RegisteredIds()[word]) return false;
    after = at + 2;
    frames_.push_back({GraphEncoding::kFile, at, after, 0, word, ++fileOrdinal_, {}, size_});
    fileFrames_.push_back(frames_.size() - 1);
    boundaries_.push_back(at);
    boundaries_.push_back(after);
    return true;
  }

  void StartFileGraph(size_t at) {
    for (size_t frame : fileFrames_) frames_[frame].graphEnd = at;
    fileFrames_.clear();
    inFile_ = true;
    fileOrdinal_ = 0;
    boundaries_.push_back(at);
  }

  std::vector<uint32_t> StreamEnclosing() const {
    std::vector<uint32_t> enclosing;
    for (const Open& open : open_) enclosing.push_back(frames_[open.frame].ordinal);
    return enclosing;
  }

  void OpenStreamFrame(GraphEncoding encoding, size_t start, size_t headerEnd, uint16_t classId) {
    if (open_.empty()) streamOrdinal_ = 0;  // an outermost object starts a graph
    frames_.push_back({encoding, start, headerEnd, 0, classId, ++streamOrdinal_, StreamEnclosing(), size_});
    open_.push_back({frames_.size() - 1, encoding});
    boundaries_.push_back(start);
    boundaries_.push_back(headerEnd);
  }

  void CloseStreamFrame(GraphEncoding encoding, size_t start, size_t end) {
    if (open_.empty() || open_.back().encoding != encoding) return;
    frames_[open_.back().frame].end = end;
    open_.pop_back();
    boundaries_.push_back(start);
    boundaries_.push_back(end);
  }

  void AddReference(GraphEncoding encoding, size_t start, size_t end, int32_t index) {
    const bool file = encoding == GraphEncoding::kFile;
    references_.push_back(
        {encoding, start, end, index, file ? fileOrdinal_ : streamOrdinal_, file ? std::vector<uint32_t>{} : StreamEnclosing()});
    boundaries_.push_back(start);
    boundaries_.push_back(end);
  }

  const uint8_t* data_;
  size_t size_;
  std::vector<GraphFrame> frames_;
  std::vector<GraphReference> references_;
  std::vector<size_t> boundaries_;
  std::vector<Open> open_;
  std::vector<size_t> fileFrames_;  // frames of the current file graph
  bool inFile_ = false;
  uint32_t fileOrdinal_ = 0;
  uint32_t streamOrdinal_ = 0;
};

}  // namespace fuzz
