/*
 * Expands a text template into bytes with a cursor, an evaluation stack and a bounded output area.
 * Both public runs go through Run, which resets that state and repeats Step until the template
 * ends or a step fails. Plain characters are copied, while "#" and "%" lead to the escape methods;
 * expressions work on a stack of floats, and the number writers send their bytes through PutByte.
 * The caller gets bytes only after a run that ended with kOk, and the registers keep their values
 * between runs.
 */
#include "writers/pcl5/GPclTemplate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "writers/pcl5/PclStream.h"

namespace {

using Status = PclTemplateStatus;

constexpr double kMinInt32 = -2147483648.0;
constexpr double kMaxInt32 = 2147483647.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsRegister(char c) { return c >= 'A' && c <= 'H'; }

// 0-9, A-F and a-f; any other character reads as 0.
uint8_t HexDigit(char c) {
  if (IsDigit(c)) return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return 0;
}

// The value truncated toward zero, when it is finite and fits 32 bits.
bool TruncateToInt32(double value, int32_t& result) {
  const double whole = std::trunc(value);
  // The negated range test refuses NaN, for which both comparisons are false, along with the
  // infinities. The cast below is defined only for values that pass.
  if (!(whole >= kMinInt32 && whole <= kMaxInt32)) return false;
  result = static_cast<int32_t>(whole);
  return true;
}

// The digit of a width character in first..last, or -1.
int WidthDigit(char width, int last) {
  return IsDigit(width) && width - '0' <= last ? width - '0' : -1;
}

}  // namespace

void GPclTemplate::SetRegister(size_t index, int32_t value) {
  if (index < kRegisterCount) registers_[index] = value;
}

void GPclTemplate::SetRegisters(std::initializer_list<int32_t> values) {
  size_t index = 0;
  for (int32_t value : values) SetRegister(index++, value);
}

PclTemplateResult GPclTemplate::RunToStream() {
  if (stream_ == nullptr) return {Status::kNoStream, 0};
  const PclTemplateResult result = Run();
  if (result.status == Status::kOk) PclStreamWrite(stream_, output_.data(), static_cast<uint32_t>(result.count));
  return result;
}

PclTemplateResult GPclTemplate::RunToBuffer(std::span<uint8_t> buffer) {
  const PclTemplateResult result = Run();
  if (result.status != Status::kOk) return result;
  if (static_cast<size_t>(result.count) > buffer.size()) return {Status::kBufferTooSmall, 0};
  std::copy_n(output_.begin(), result.count, buffer.begin());
  return result;
}

// The stack and output arrays need no clearing, because depth_ and count_ mark their valid parts.
// text_ is a view, so its characters must stay alive until the run returns.
PclTemplateResult GPclTemplate::Run() {
  cursor_ = 0;
  depth_ = 0;
  count_ = 0;
  overflowed_ = false;
  Status status = Status::kOk;
  while (status == Status::kOk && !AtEnd()) {
    status = Step();
    // PutByte returns nothing, so its flag becomes a status after each step; it also replaces
    // another failure from the same step.
    if (overflowed_) status = Status::kOutputTooLong;
  }
  cursor_ = 0;
  if (status != Status::kOk) return {status, 0};
  return {Status::kOk, static_cast<int32_t>(count_)};
}

PclTemplateStatus GPclTemplate::Step() {
  const char c = text_[cursor_];
  if (c == '#') return HexByte();
  if (c == '%') return Percent();
  PutByte(static_cast<uint8_t>(c));
  ++cursor_;
  return Status::kOk;
}

PclTemplateStatus GPclTemplate::HexByte() {
  ++cursor_;
  for (int i = 0; i < 2; ++i) {
    // Both digits are checked before either is read. For "#1B" the byte is 1 << 4 | 11 = 27.
    if (cursor_ + i >= text_.size() || text_[cursor_ + i] == '\0') return Status::kTruncated;
  }
  PutByte(static_cast<uint8_t>(HexDigit(text_[cursor_]) << 4 | HexDigit(text_[cursor_ + 1])));
  cursor_ += 2;
  return Status::kOk;
}

PclTemplateStatus GPclTemplate::Percent() {
  ++cursor_;
  if (AtEnd()) return Status::kTruncated;
  int32_t ignored = 0;
  switch (text_[cursor_]) {
    case '%':
      ++cursor_;
      PutByte('%');
      return Status::kOk;
    // A direct number therefore cannot begin with 0: "%05" gives a zero byte and then the plain
    // character 5.
    case '0':
      ++cursor_;
      PutByte(0);
      return Status::kOk;
    case 'f':
      ++cursor_;
      return Evaluate(ignored);
    case 'i':
      ++cursor_;
      return Conditional();
    case 'e':
      ++cursor_;
      SkipTo('E');
      return Status::kOk;
    case 'E':
      ++cursor_;
      return Status::kOk;
    default:
      return WriteDirect();
  }
}

PclTemplateStatus GPclTemplate::Conditional() {
  int32_t value = 0;
  const Status status = Evaluate(value);
  // The test is on the truncated value, so 0.5 counts as zero. The condition is also written in
  // its format, unless that is "s", which writes nothing.
  if (status == Status::kOk && value == 0) SkipTo('e');
  return status;
}

// Reads the expression up to its "%", the format letter and (except for "s") the width
// character, and writes the value in that format.
PclTemplateStatus GPclTemplate::Evaluate(int32_t& value) {
  // With A = 2 and C = 10, "A720*C+1-C/" runs through 1440, 1450, 1449 and 144.9; format "A" with
  // width "0" then writes 144.
  while (true) {
    if (AtEnd()) return Status::kTruncated;
    const char c = text_[cursor_];
    if (c == '%') break;
    if (IsDigit(c)) {
      if (Status status = PushNumber(); status != Status::kOk) return status;
      continue;
    }
    ++cursor_;
    if (Status status = EvaluateToken(c); status != Status::kOk) return status;
  }
  ++cursor_;
  if (AtEnd()) return Status::kTruncated;
  const char format = text_[cursor_++];
  float top = 0;
  if (Status status = Pop(top); status != Status::kOk) return status;
  if (!TruncateToInt32(top, value)) return Status::kValueOutOfRange;
  if (format == 's') return Status::kOk;
  if (AtEnd()) return Status::kTruncated;
  const char width = text_[cursor_++];
  return WriteNumber(value, top, format, width);
}

PclTemplateStatus GPclTemplate::EvaluateToken(char c) {
  // A float holds integers exactly up to 16777216, so a register of 16777217 becomes 16777216 in
  // an expression, while WriteDirect also passes on the unrounded integer.
  if (IsRegister(c)) return Push(static_cast<float>(registers_[static_cast<size_t>(c - 'A')]));
  if (c == '!' || c == 'i') {
    float a = 0;
    if (Status status = Pop(a); status != Status::kOk) return status;
    return Push(c == 'i' ? std::trunc(a) : (a == 0.0f ? 1.0f : 0.0f));
  }
  // strchr also matches the terminating NUL, but c is never NUL here because Evaluate stops at
  // one.
  if (std::strchr("+-*/<=>", c) == nullptr) return Status::kOk;  // separators and unknown characters
  float b = 0;
  float a = 0;
  // The right operand was pushed last and comes off first: "A3-" with A = 10 gives 7. A minus is
  // always binary, so -5 has to be written as "0 5-".
  if (Status status = Pop(b); status != Status::kOk) return status;
  if (Status status = Pop(a); status != Status::kOk) return status;
  switch (c) {
    case '+': return Push(a + b);
    case '-': return Push(a - b);
    case '*': return Push(a * b);
    case '/': return Push(a / b);  // a zero divisor leaves a non-finite value, refused at the end
    case '<': return Push(a < b ? 1.0f : 0.0f);
    case '=': return Push(a == b ? 1.0f : 0.0f);
    default: return Push(a > b ? 1.0f : 0.0f);
  }
}

// Digits with an optional decimal point: read as one integer without the point, then
// divided by 10 for every digit after it.
PclTemplateStatus GPclTemplate::PushNumber() {
  // "2.75" collects 275 with two fraction digits and is divided twice. A second point ends the
  // number and Evaluate then skips it as a separator, so "1.2.3" pushes 1.2 and 3.
  int64_t digits = 0;
  int fractionDigits = 0;
  bool inFraction = false;
  while (!AtEnd()) {
    const char c = text_[cursor_];
    if (c == '.' && !inFraction) {
      inFraction = true;
    } else if (IsDigit(c)) {
      digits = digits * 10 + (c - '0');
      // Tested after each digit, so the 64-bit sum cannot overflow. Fraction digits count too:
      // "3.141592653" is refused because 3141592653 is over the limit.
      if (digits > static_cast<int64_t>(kMaxInt32)) return Status::kValueOutOfRange;
      if (inFraction) ++fractionDigits;
    } else {
      break;
    }
    ++cursor_;
  }
  float value = static_cast<float>(digits);
  for (int i = 0; i < fractionDigits; ++i) value /= 10;
  return Push(value);
}

// "%" register "%" format width, or "%" decimal digits "%" format width; the cursor is
// on the character after the first "%". The value has no fraction of its own.
PclTemplateStatus GPclTemplate::WriteDirect() {
  int64_t value = 0;
  if (IsRegister(text_[cursor_])) {
    value = registers_[static_cast<size_t>(text_[cursor_++] - 'A')];
  } else if (IsDigit(text_[cursor_])) {
    while (!AtEnd() && IsDigit(text_[cursor_])) {
      value = value * 10 + (text_[cursor_++] - '0');
      if (value > static_cast<int64_t>(kMaxInt32)) return Status::kValueOutOfRange;
    }
  } else {
    return Status::kMalformed;
  }
  if (AtEnd()) return Status::kTruncated;
  if (text_[cursor_++] != '%') return Status::kMalformed;
  char format = 0;
  char width = 0;
  if (Status status = ReadFormat(format, width); status != Status::kOk) return status;
  const auto integer = static_cast<int32_t>(value);
  return WriteNumber(integer, static_cast<float>(integer), format, width);
}

PclTemplateStatus GPclTemplate::ReadFormat(char& format, char& width) {
  if (AtEnd()) return Status::kTruncated;
  format = text_[cursor_++];
  if (AtEnd()) return Status::kTruncated;
  width = text_[cursor_++];
  return Status::kOk;
}

PclTemplateStatus GPclTemplate::WriteNumber(int32_t value, float floating, char format, char width) {
  // "F" and "G" take the float and keep its fraction: 12.5 gives 12 with "A", but 12.50 with "F"
  // and width 2. Unlisted letters write little-endian binary.
  switch (format) {
    case 'A': WriteDecimal(value, width); return Status::kOk;
    case 'F': WriteFixed(floating, width); return Status::kOk;
    case 'G': return WriteEncoded(floating, width);
    case 'I': WriteBinary(value, width, true); return Status::kOk;
    case 's': return Status::kOk;
    default: WriteBinary(value, width, false); return Status::kOk;
  }
}

// At least the width's number of characters, zeros after any sign; never cut.
void GPclTemplate::WriteDecimal(int32_t value, char width) {
  const int minimum = WidthDigit(width, 7);
  if (minimum < 0) return;
  char digits[16];
  const int64_t magnitude = std::abs(static_cast<int64_t>(value));
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  // The sign counts toward the minimum: -5 with width 3 gives "-05".
  const int length = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
  if (value < 0) PutByte('-');
  for (int i = length; i < minimum; ++i) PutByte('0');
  PutText(std::string_view(digits, static_cast<size_t>(end - digits)));
}

// Sign, integer part, point and the first width digits of four truncated fraction digits.
void GPclTemplate::WriteFixed(float value, char width) {
  const int shown = WidthDigit(width, 9);
  if (shown < 0) return;
  const double whole = std::trunc(static_cast<double>(value));
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, static_cast<int64_t>(std::fabs(whole))).ptr;
  // The sign is taken from the value because the integer part of -0.5 is zero and would lose it;
  // width 1 gives "-0.5".
  if (value < 0) PutByte('-');
  PutText(std::string_view(text, static_cast<size_t>(end - text)));
  PutByte('.');
  const auto fraction = std::min(9999, static_cast<int>(std::fabs(static_cast<double>(value) - whole) * 10000));
  char four[4];
  // Filled from the right, so leading zeros stay: 0.0625 gives 625 and then "0625".
  for (int i = 3, rest = fraction; i >= 0; --i, rest /= 10) four[i] = static_cast<char>('0' + rest % 10);
  PutText(std::string_view(four, static_cast<size_t>(std::min(shown, 4))));
}

// The vector language's base-64 number: the width digit gives the fraction bits; the
// sign goes into the lowest bit; 63-based digits, least significant first, then the
// last one 191-based.
PclTemplateStatus GPclTemplate::WriteEncoded(float value, char width) {
  const int fractionBits = WidthDigit(width, 9);
  if (fractionBits < 0) return Status::kOk;
  int32_t whole = 0;
  if (!TruncateToInt32(std::ldexp(static_cast<double>(value), fractionBits), whole)) return Status::kValueOutOfRange;
  const int64_t wide = whole;
  uint64_t n = wide >= 0 ? static_cast<uint64_t>(2 * wide) : static_cast<uint64_t>(-2 * wide + 1);
  // 100 with width 0 gives n = 200, written as 200 % 64 + 63 = 71 and then 3 + 191 = 194. The
  // ranges 63 to 126 and 191 to 254 do not overlap, so the last digit can be recognised.
  for (; n >= 64; n /= 64) PutByte(static_cast<uint8_t>(n % 64 + 63));
  PutByte(static_cast<uint8_t>(n + 191));
  return Status::kOk;
}

// The low 1 to 4 bytes (width "0": all four) in the given byte order.
void GPclTemplate::WriteBinary(int32_t value, char width, bool bigEndian) {
  int bytes = WidthDigit(width, 4);
  if (bytes < 0) return;
  if (bytes == 0) bytes = 4;
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < bytes; ++i) {
    // 258 with width 2 gives 1, 2 in big-endian order and 2, 1 in little-endian. Bytes above the
    // width are dropped without an error.
    const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
    PutByte(static_cast<uint8_t>(bits >> shift));
  }
}

// Moves the cursor past the next "%" marker of the current nesting level, or to the end.
void GPclTemplate::SkipTo(char marker) {
  int level = 0;
  while (!AtEnd()) {
    const char next = text_[cursor_] == '%' && cursor_ + 1 < text_.size() ? text_[cursor_ + 1] : '\0';
    // "%%" is passed as a pair, or the second "%" of "%%e" would look like a marker. In
    // "x%iB%sy%ez%Ew%ev" a search for "e" passes the inner "%e" at level 1 and stops before v.
    if (next == '%' || next == 'i' || (next == 'E' && level > 0)) {
      if (next == 'i') ++level;
      if (next == 'E') --level;
      cursor_ += 2;
    } else if (next == marker && level == 0) {
      cursor_ += 2;
      return;
    } else {
      ++cursor_;
    }
  }
}

void GPclTemplate::PutByte(uint8_t byte) {
  // Bytes past the limit are dropped and only flagged, so count_ never exceeds kMaxOutput; exactly
  // 8192 bytes still succeed.
  if (count_ < output_.size()) output_[count_++] = byte;
  else overflowed_ = true;
}

void GPclTemplate::PutText(std::string_view text) {
  for (char c : text) PutByte(static_cast<uint8_t>(c));
}

PclTemplateStatus GPclTemplate::Push(float value) {
  if (depth_ >= kStackSize) return Status::kStackOverflow;
  stack_[depth_++] = value;
  return Status::kOk;
}

PclTemplateStatus GPclTemplate::Pop(float& value) {
  if (depth_ == 0) return Status::kStackUnderflow;
  value = stack_[--depth_];
  return Status::kOk;
}
