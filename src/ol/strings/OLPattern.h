#pragma once

#include <cstdint>
#include <memory>

class OLCString;

// A small regular expression compiled into a fixed buffer of 256 16-bit cells, searched
// over narrow strings. The language: literals, '.' (any character but newline), classes
// "[...]" and "[^...]", '^' first and '$' last as anchors, '*', '+' and '?' after an item,
// and backslash escapes.
//
// Cells, in pattern order: 0x0000-0x00FF a literal; kAnyCell; kClassCell followed by 16
// cells holding a 256-bit set (bit c in cell c / 16 at bit c % 16); kStartCell (first cell
// only); kEndAnchorCell; a repetition cell in front of the item it repeats; kEndCell.
class OLPattern {
 public:
  enum CompileStatus : int { usable = 0, syntaxError = 1, noBuffer = 2, tooLong = 3 };

  static constexpr uint32_t kCellCount = 256;
  static constexpr uint16_t kEndCell = 0x8000;
  static constexpr uint16_t kEndAnchorCell = 0x8024;
  static constexpr uint16_t kStarCell = 0x802A;
  static constexpr uint16_t kPlusCell = 0x802B;
  static constexpr uint16_t kAnyCell = 0x802E;
  static constexpr uint16_t kOptionalCell = 0x803F;
  static constexpr uint16_t kClassCell = 0x805B;
  static constexpr uint16_t kStartCell = 0x805E;

  explicit OLPattern(const char* text);
  explicit OLPattern(const OLCString& text);
  OLPattern(const OLPattern& other);
  OLPattern& operator=(const OLPattern& other);
  OLPattern& operator=(const char* text);
  OLPattern& operator=(const OLCString& text);
  ~OLPattern();

  // The compile status; reading it resets it to usable.
  int Status();

  // The position of the first match at or after start, with its length; OL_NPOS and length
  // 0 when there is none or start lies beyond the string. A pattern that failed to compile
  // raises [BADRE] and finds nothing.
  uint32_t Index(const OLCString& string, uint32_t& length, uint32_t start = 0) const;

  // The compiled form, kCellCount cells, ending at the first kEndCell.
  const uint16_t* Cells() const { return cells_.get(); }

 private:
  void Compile(const char* text, uint32_t n);

  std::unique_ptr<uint16_t[]> cells_;
  int status_;
};
