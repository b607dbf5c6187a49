#include "ol/strings/OLPattern.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "ol/errors/OLLogicError.h"
#include "ol/errors/OLRaise.h"
#include "ol/strings/OLCString.h"

namespace {

constexpr uint32_t kClassCells = 17;

bool IsRepetition(char c) { return c == '*' || c == '+' || c == '?'; }

uint16_t RepetitionCell(char c) {
  if (c == '*') return OLPattern::kStarCell;
  return c == '+' ? OLPattern::kPlusCell : OLPattern::kOptionalCell;
}

// The value of c as a digit of the base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

// The control character (or blank) that a letter after a backslash stands for, in either
// case; -1 for any other character.
int LetterEscape(char c) {
  static constexpr struct {
    char letter;
    uint8_t code;
  } kEscapes[] = {{'b', 0x08}, {'e', 0x1B}, {'f', 0x0C}, {'n', 0x0A},
                  {'r', 0x0D}, {'s', 0x20}, {'t', 0x09}};
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const auto& escape : kEscapes) {
    if (escape.letter == lower) return escape.code;
  }
  return -1;
}

// One item as the pattern writes it: its cells and its text.
struct Item {
  std::array<uint16_t, kClassCells> cells{};
  uint32_t count = 1;
  std::string_view text;
};

void AddToClass(Item& item, uint8_t from, uint8_t to) {
  if (from > to) std::swap(from, to);
  for (uint32_t c = from; c <= to; ++c) {
    item.cells[1 + c / 16] |= static_cast<uint16_t>(1u << (c % 16));
  }
}

// Reads a pattern left to right into the cell buffer. An item is parsed whole before it
// is stored, and stored only when it fits with the end cell after it, so the buffer is
// never written past its 256 cells and the text never read past its end.
class PatternCompiler {
 public:
  PatternCompiler(std::string_view text, uint16_t* cells) : text_(text), cells_(cells) {}

  int Compile() {
    if (text_.empty()) return OLPattern::syntaxError;
    if (text_[0] == '^') {
      pos_ = 1;
      last_ = Last::anchor;
      if (int status = Store(&OLPattern::kStartCell, 1)) return status;
    }
    while (pos_ < text_.size()) {
      if (int status = CompileNext()) return status;
    }
    cells_[used_] = OLPattern::kEndCell;
    return OLPattern::usable;
  }

 private:
  enum class Last { nothing, anchor, repeated, item };

  int CompileNext() {
    const char c = text_[pos_];
    if (IsRepetition(c)) {
      ++pos_;
      return Repeat(c);
    }
    if (IsEndAnchor(pos_)) {
      ++pos_;
      last_ = Last::anchor;
      return Store(&OLPattern::kEndAnchorCell, 1);
    }
    Item item;
    if (int status = ReadItem(pos_, item)) return status;
    lastStart_ = used_;
    lastText_ = item.text;
    last_ = Last::item;
    return Store(item.cells.data(), item.count);
  }

  // Puts the repetition in front of the item just stored; when the very same item follows
  // without a repetition of its own, X*X is stored as X X* (and X?X as X X?): the same
  // language, and it lets X?X match a single X although '?' never gives a character back.
  int Repeat(char repetition) {
    if (last_ == Last::nothing) return OLPattern::syntaxError;
    if (last_ != Last::item) return OLPattern::tooLong;
    last_ = Last::repeated;
    const uint16_t cell = RepetitionCell(repetition);
    Item same;
    if (repetition != '+' && ReadSameItem(same)) {
      if (int status = Store(&cell, 1)) return status;
      return Store(same.cells.data(), same.count);
    }
    if (used_ + 2 > OLPattern::kCellCount) return OLPattern::tooLong;
    std::memmove(cells_ + lastStart_ + 1, cells_ + lastStart_,
                 (used_ - lastStart_) * sizeof(uint16_t));
    cells_[lastStart_] = cell;
    ++used_;
    return OLPattern::usable;
  }

  // True, with the position moved past it, when the item just stored follows again,
  // written the same way and without a repetition of its own.
  bool ReadSameItem(Item& same) {
    size_t after = pos_;
    if (!IsItemAt(after) || ReadItem(after, same) != OLPattern::usable) return false;
    if (same.text != lastText_) return false;
    if (after < text_.size() && IsRepetition(text_[after])) return false;
    pos_ = after;
    return true;
  }

  int Store(const uint16_t* cells, uint32_t n) {
    if (used_ + n + 1 > OLPattern::kCellCount) return OLPattern::tooLong;
    std::copy_n(cells, n, cells_ + used_);
    used_ += n;
    return OLPattern::usable;
  }

  bool IsEndAnchor(size_t at) const { return text_[at] == '$' && at + 1 == text_.size(); }
  bool IsItemAt(size_t at) const {
    return at < text_.size() && !IsRepetition(text_[at]) && !IsEndAnchor(at);
  }

  // A literal, the wildcard or a class starting at `at`; `at` moves past it.
  int ReadItem(size_t& at, Item& item) const {
    const size_t begin = at;
    const char c = text_[at++];
    if (c == '.') {
      item.cells[0] = OLPattern::kAnyCell;
    } else if (c == '[') {
      if (int status = ReadClass(at, item)) return status;
    } else if (c == '\\') {
      item.cells[0] = ReadEscape(at);
    } else {
      item.cells[0] = Byte(c);
    }
    item.text = text_.substr(begin, at - begin);
    return OLPattern::usable;
  }

  // The members after '[' up to the closing ']': single characters and ranges in either
  // order; a '-' first or last is itself. '^' first negates over all 256 codes.
  int ReadClass(size_t& at, Item& item) const {
    item.cells[0] = OLPattern::kClassCell;
    item.count = kClassCells;
    const bool negated = at < text_.size() && text_[at] == '^';
    if (negated) ++at;
    if (at < text_.size() && text_[at] == ']') return OLPattern::syntaxError;
    while (at < text_.size() && text_[at] != ']') {
      const uint8_t from = ReadMember(at);
      const bool isRange = at + 1 < text_.size() && text_[at] == '-' && text_[at + 1] != ']';
      if (isRange) ++at;
      AddToClass(item, from, isRange ? ReadMember(at) : from);
    }
    if (at == text_.size()) return OLPattern::syntaxError;
    ++at;
    if (negated) {
      for (uint32_t i = 1; i < kClassCells; ++i) {
        item.cells[i] = static_cast<uint16_t>(~item.cells[i]);
      }
    }
    return OLPattern::usable;
  }

  uint8_t ReadMember(size_t& at) const {
    const char c = text_[at++];
    return c == '\\' ? ReadEscape(at) : Byte(c);
  }

  // The character an escape stands for; `at` is just after the backslash. A backslash
  // that ends the pattern stands for itself.
  uint8_t ReadEscape(size_t& at) const {
    if (at == text_.size()) return '\\';
    const char c = text_[at++];
    if (const int code = LetterEscape(c); code >= 0) return static_cast<uint8_t>(code);
    uint32_t value = 0;
    if (c == 'x' || c == 'X') {
      // Without a hexadecimal digit after it, the x is the letter as written.
      return static_cast<uint8_t>(ReadDigits(at, 16, 2, value) != 0 ? value : Byte(c));
    }
    if (c == '^') {
      if (at == text_.size()) return '^';
      return static_cast<uint8_t>(ol::StringTraits<char>::Upper(text_[at++]) - 0x40);
    }
    if (DigitValue(c, 8) < 0) return Byte(c);
    --at;
    ReadDigits(at, 8, 3, value);
    return static_cast<uint8_t>(value);
  }

  // Up to `maximum` digits of the base; answers how many were read.
  uint32_t ReadDigits(size_t& at, int base, uint32_t maximum, uint32_t& value) const {
    uint32_t count = 0;
    for (; count < maximum && at < text_.size(); ++count, ++at) {
      const int digit = DigitValue(text_[at], base);
      if (digit < 0) break;
      value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    return count;
  }

  std::string_view text_;
  uint16_t* cells_;
  uint32_t used_ = 0;
  size_t pos_ = 0;
  Last last_ = Last::nothing;
  uint32_t lastStart_ = 0;
  std::string_view lastText_;
};

// Matches compiled cells at one position of a text bounded by its length (NULs are
// ordinary characters). Answers the end of the match, or OL_NPOS.
//
// Giving back characters from nested runs would take time exponential in their number.
// A match from a cell at a position never depends on how it was reached, so each run
// remembers the positions from which the rest of the pattern is known to fail for the
// whole run; those are not tried again, in this start position or a later one. The
// memory for this (one bit per run and text position) is taken when a run first fails.
class PatternMatcher {
 public:
  PatternMatcher(const uint16_t* cells, const char* text, uint32_t length)
      : cells_(cells), text_(text), length_(length) {
    NumberRuns();
  }

  uint32_t MatchFrom(uint32_t cell, uint32_t pos) const {
    for (;;) {
      const uint16_t code = cells_[cell];
      if (code == OLPattern::kEndCell) return pos;
      if (code == OLPattern::kStarCell || code == OLPattern::kPlusCell) return MatchRun(cell, pos);
      if (code == OLPattern::kEndAnchorCell) {
        if (pos != length_) return OL_NPOS;
        ++cell;
      } else if (code == OLPattern::kOptionalCell) {
        if (MatchesItem(cell + 1, pos)) ++pos;
        cell = Following(cell + 1);
      } else {
        if (!MatchesItem(cell, pos)) return OL_NPOS;
        ++pos;
        cell = Following(cell);
      }
    }
  }

 private:
  static constexpr uint8_t kNoRun = 0xFF;

  bool IsRunCell(uint16_t code) const { return code == OLPattern::kStarCell || code == OLPattern::kPlusCell; }

  void NumberRuns() {
    runOf_.fill(kNoRun);
    for (uint32_t cell = 0; cell < OLPattern::kCellCount && cells_[cell] != OLPattern::kEndCell;) {
      const uint16_t code = cells_[cell];
      if (IsRunCell(code)) runOf_[cell] = static_cast<uint8_t>(runs_++);
      const bool prefix = IsRunCell(code) || code == OLPattern::kOptionalCell || code == OLPattern::kStartCell ||
                          code == OLPattern::kEndAnchorCell;
      cell = prefix ? cell + 1 : Following(cell);
    }
  }

  uint32_t Following(uint32_t item) const {
    return item + (cells_[item] == OLPattern::kClassCell ? kClassCells : 1);
  }

  bool MatchesItem(uint32_t item, uint32_t pos) const {
    if (pos >= length_) return false;
    const uint8_t c = Byte(text_[pos]);
    const uint16_t code = cells_[item];
    if (code == OLPattern::kAnyCell) return c != '\n';
    if (code == OLPattern::kClassCell) return (cells_[item + 1 + c / 16] >> (c % 16)) & 1u;
    return code == c;
  }

  // '*' or '+' at `cell`: as many matches as possible, then the rest of the pattern,
  // giving characters back one at a time down to where the run began ('+' keeps one).
  uint32_t MatchRun(uint32_t cell, uint32_t pos) const {
    if (cells_[cell] == OLPattern::kPlusCell) {
      if (!MatchesItem(cell + 1, pos)) return OL_NPOS;
      ++pos;
    }
    return MatchRunFrom(cell, pos);
  }

  // The run part from `runStart`. A position marked for the run means: from there to the
  // run's end, the rest of the pattern fails everywhere; so the run stops growing before
  // one, and every position tried in vain is marked.
  uint32_t MatchRunFrom(uint32_t cell, uint32_t runStart) const {
    if (IsMarked(cell, runStart)) return OL_NPOS;
    const uint32_t item = cell + 1;
    const uint32_t rest = Following(item);
    uint32_t pos = runStart;
    while (MatchesItem(item, pos) && !IsMarked(cell, pos + 1)) ++pos;
    if (cells_[rest] == OLPattern::kEndCell) return pos;
    for (uint32_t at = pos;; --at) {
      const uint32_t end = MatchFrom(rest, at);
      if (end != OL_NPOS) return end;
      if (at == runStart) break;
    }
    Mark(cell, runStart, pos);
    return OL_NPOS;
  }

  size_t BitOf(uint32_t cell, uint32_t pos) const { return size_t{runOf_[cell]} * (size_t{length_} + 1) + pos; }

  bool IsMarked(uint32_t cell, uint32_t pos) const { return !failed_.empty() && failed_[BitOf(cell, pos)]; }

  void Mark(uint32_t cell, uint32_t first, uint32_t last) const {
    if (failed_.empty()) failed_.resize(size_t{runs_} * (size_t{length_} + 1));
    for (uint32_t pos = first; pos <= last; ++pos) failed_[BitOf(cell, pos)] = true;
  }

  const uint16_t* cells_;
  const char* text_;
  uint32_t length_;
  std::array<uint8_t, OLPattern::kCellCount> runOf_{};
  uint32_t runs_ = 0;
  mutable std::vector<bool> failed_;
};

}  // namespace

OLPattern::OLPattern(const char* text) : cells_(new uint16_t[kCellCount]) {
  Compile(text, OLCString::CountOf(text));
}

OLPattern::OLPattern(const OLCString& text) : cells_(new uint16_t[kCellCount]) {
  Compile(text.Data(), text.Length());
}

OLPattern::OLPattern(const OLPattern& other)
    : cells_(new uint16_t[kCellCount]), status_(other.status_) {
  std::copy_n(other.Cells(), kCellCount, cells_.get());
}

OLPattern& OLPattern::operator=(const OLPattern& other) {
  if (this == &other) return *this;
  std::copy_n(other.Cells(), kCellCount, cells_.get());
  status_ = other.status_;
  return *this;
}

OLPattern& OLPattern::operator=(const char* text) {
  Compile(text, OLCString::CountOf(text));
  return *this;
}

OLPattern& OLPattern::operator=(const OLCString& text) {
  Compile(text.Data(), text.Length());
  return *this;
}

OLPattern::~OLPattern() = default;

int OLPattern::Status() { return std::exchange(status_, usable); }

uint32_t OLPattern::Index(const OLCString& string, uint32_t& length, uint32_t start) const {
  length = 0;
  if (status_ != usable) {
    ol::Raise<OLLogicError>(OLCollMessage_BADRE());
    return OL_NPOS;
  }
  if (start > string.Length()) return OL_NPOS;
  const PatternMatcher matcher(Cells(), string.Data(), string.Length());
  const bool anchored = cells_[0] == kStartCell;
  const uint32_t firstCell = anchored ? 1 : 0;
  const uint32_t lastStart = anchored ? start : string.Length();
  for (uint32_t at = start;; ++at) {
    const uint32_t end = matcher.MatchFrom(firstCell, at);
    if (end != OL_NPOS) {
      length = end - at;
      return at;
    }
    if (at == lastStart) return OL_NPOS;
  }
}

void OLPattern::Compile(const char* text, uint32_t n) {
  std::fill_n(cells_.get(), kCellCount, kEndCell);
  status_ = PatternCompiler(std::string_view(text, n), cells_.get()).Compile();
  // A failed pattern keeps no half-compiled cells: should its status be reset, it
  // matches the empty text at the start position.
  if (status_ != usable) cells_[0] = kEndCell;
}
