// The output layer's buffer, its number, hex, ASCII85 and tagged-binary writers and its
// data blocks.

#include "writers/postscript/PSLIB.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kRealError[] = "\r\n%% PSLIB error in converting GReal to asc\r\n";
// Bytes per line of the continued hex writer and 16-bit values per line of the word writer.
constexpr uint32_t kHexBytesPerLine = 39;
constexpr uint32_t kHexWordsPerLine = 19;
// ASCII85 characters gathered before a line end.
constexpr size_t kAscii85LineCharacters = 65;
// Magnitudes at or beyond this have no integer part in 64 bits.
constexpr double kLargestReal = 9.2e18;

bool IsQuotedByte(uint8_t byte) {
  switch (byte) {
    case 0x01: case 0x03: case 0x04: case 0x05: case 0x11: case 0x13: case 0x14: case 0x1B: case 0x1C:
      return true;
    default:
      return false;
  }
}

// Negative unless zero of either sign: the test on the float's bit pattern.
bool IsNegative(float value) { return std::signbit(value) && value != 0.0f; }

// A number in decimal followed by one blank, in a buffer of its own.
class IntegerText {
 public:
  explicit IntegerText(int64_t value) : end_(std::to_chars(text_, text_ + sizeof text_ - 1, value).ptr) {
    *end_++ = ' ';
  }
  std::string_view View() const { return {text_, static_cast<size_t>(end_ - text_)}; }

 private:
  char text_[24];
  char* end_;
};

std::string FourDigits(int64_t fraction) {
  char text[8];
  std::snprintf(text, sizeof text, "%04lld", static_cast<long long>(fraction));
  return text;
}

}  // namespace

PSLIB::PSLIB(PSLIBSink* sink) : buffer_(new uint8_t[kBufferBytes]), sink_(sink) {}

PSLIB::~PSLIB() = default;

void PSLIB::Reset() {
  ResetState();
  used_ = 0;
  status_ = 0;
}

uint16_t PSLIB::Fail(uint16_t status) {
  if (status_ == 0) status_ = status;
  return status;
}

uint16_t PSLIB::Flush() {
  if (sink_ == nullptr) return Fail(kNoSink);
  if (used_ != 0) sink_->Write(buffer_.get(), used_);
  used_ = 0;
  return 0;
}

// A text longer than the whole buffer goes in buffer-sized pieces; a shorter one is never
// split over two flushes.
uint16_t PSLIB::WriteString(std::string_view text) {
  if (text.size() > kBufferBytes) return WriteBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                                    static_cast<uint32_t>(text.size()));
  if (kBufferBytes - used_ < text.size()) {
    if (const uint16_t status = Flush(); status != 0) return status;
  }
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += static_cast<uint32_t>(text.size());
  return 0;
}

uint16_t PSLIB::WriteBytes(const uint8_t* bytes, uint32_t count) {
  while (count > 0) {
    if (used_ == kBufferBytes) {
      if (const uint16_t status = Flush(); status != 0) return status;
    }
    const uint32_t piece = std::min(count, kBufferBytes - used_);
    std::memcpy(buffer_.get() + used_, bytes, piece);
    used_ += piece;
    bytes += piece;
    count -= piece;
  }
  return 0;
}

uint16_t PSLIB::WriteQuoted(const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (kBufferBytes - used_ <= 1) {
      if (const uint16_t status = Flush(); status != 0) return status;
    }
    if (IsQuotedByte(bytes[i])) {
      buffer_[used_++] = 0x01;
      buffer_[used_++] = static_cast<uint8_t>(bytes[i] ^ 0x40);
    } else {
      buffer_[used_++] = bytes[i];
    }
  }
  return 0;
}

uint16_t PSLIB::WriteBinary(const uint8_t* bytes, uint32_t count) {
  return taggedBinary_ != 0 ? WriteQuoted(bytes, count) : WriteBytes(bytes, count);
}

uint16_t PSLIB::Put(std::string_view text) {
  return WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

uint16_t PSLIB::WriteInt(int64_t value) {
  IntegerText text(value);
  return WriteString(text.View());
}

// Without a string of its own: operands are most of a page's bytes.
uint16_t PSLIB::PutInt(int64_t value) {
  IntegerText text(value);
  return Put(text.View());
}

uint16_t PSLIB::WriteReal(float value) { return WriteRealText(value, false); }

uint16_t PSLIB::PutReal(float value) { return WriteRealText(value, true); }

// The integer part and four decimals are cut, not rounded: 0.7 held as a float writes
// .6999. The arithmetic is in double and 64-bit integers, so no magnitude a float holds
// below 2^63 is cut short; infinities and NaNs have no text and leave an error comment.
uint16_t PSLIB::WriteRealText(float value, bool compact) {
  const bool negative = IsNegative(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!std::isfinite(magnitude) || magnitude >= kLargestReal) {
    WriteString(kRealError);
    return Fail(kBadNumber);
  }
  const auto integer = static_cast<int64_t>(std::floor(magnitude));
  const auto fraction = static_cast<int64_t>(std::floor((magnitude - static_cast<double>(integer)) * 10000.0));
  std::string text;
  if (compact) {
    if (negative) text += '-';
    if (integer != 0) text += std::to_string(integer);
    if (fraction != 0) text += '.' + FourDigits(fraction);
    if (integer == 0 && fraction == 0) text += '0';
    text += ' ';
    return Put(text);
  }
  text += negative ? '-' : ' ';
  if (fraction == 0) {
    text += std::to_string(integer);
  } else {
    if (integer != 0) text += std::to_string(integer);
    text += '.' + FourDigits(fraction);
  }
  text += ' ';
  return WriteString(text);
}

uint16_t PSLIB::WriteHexContinued(const uint8_t* bytes, uint32_t count) {
  std::string text;
  text.reserve(count * 2 + count / kHexBytesPerLine * 2 + 2);
  for (uint32_t i = 0; i < count; ++i) {
    text += kHexDigits[bytes[i] >> 4];
    text += kHexDigits[bytes[i] & 0x0F];
    if (++hexColumn_ == kHexBytesPerLine) {
      text += "\r\n";
      hexColumn_ = 0;
    }
  }
  return Put(text);
}

uint16_t PSLIB::WriteHexWords(const uint16_t* values, uint32_t count) {
  std::string text = "<";
  for (uint32_t i = 0; i < count; ++i) {
    for (int shift = 12; shift >= 0; shift -= 4) text += kHexDigits[(values[i] >> shift) & 0x0F];
    if ((i + 1) % kHexWordsPerLine == 0) text += "\r\n";
  }
  text += "> ";
  return Put(text);
}

uint16_t PSLIB::PutHex(const uint8_t* bytes, uint32_t count) {
  // In pieces, so that a large block needs no buffer of its own size.
  char text[512];
  while (count > 0) {
    const uint32_t piece = std::min<uint32_t>(count, sizeof text / 2);
    for (uint32_t i = 0; i < piece; ++i) {
      text[2 * i] = kHexDigits[bytes[i] >> 4];
      text[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
    if (const uint16_t status = WriteBytes(reinterpret_cast<const uint8_t*>(text), 2 * piece); status != 0) {
      return status;
    }
    bytes += piece;
    count -= piece;
  }
  return 0;
}

uint16_t PSLIB::PutHexString(const uint8_t* bytes, uint32_t count) {
  if (const uint16_t status = Put("<"); status != 0) return status;
  if (const uint16_t status = PutHex(bytes, count); status != 0) return status;
  return Put(">");
}

uint16_t PSLIB::PutArray(const int16_t* values, uint32_t count) {
  std::string text = "[";
  for (uint32_t i = 0; i < count; ++i) text += std::to_string(values[i]) + ' ';
  text += ']';
  return Put(text);
}

void PSLIB::EncodeAscii85Group(uint32_t group, uint32_t characters) {
  char digits[5];
  for (int i = 4; i >= 0; --i) {
    digits[i] = static_cast<char>(group % 85 + 33);
    group /= 85;
  }
  ascii85Waiting_.append(digits, characters);
}

uint16_t PSLIB::WriteAscii85Waiting(bool lineEnd) {
  if (lineEnd) ascii85Waiting_ += "\r\n";
  const uint16_t status = Put(ascii85Waiting_);
  ascii85Waiting_.clear();
  return status;
}

uint16_t PSLIB::PutAscii85(const uint8_t* bytes, uint32_t count, bool final) {
  for (uint32_t i = 0; i < count; ++i) {
    ascii85Group_ = (ascii85Group_ << 8) | bytes[i];
    if (++ascii85Pending_ < 4) continue;
    if (ascii85Group_ == 0) ascii85Waiting_ += 'z';
    else EncodeAscii85Group(ascii85Group_, 5);
    ascii85Group_ = 0;
    ascii85Pending_ = 0;
    if (ascii85Waiting_.size() >= kAscii85LineCharacters) {
      if (const uint16_t status = WriteAscii85Waiting(true); status != 0) return status;
    }
  }
  if (final && ascii85Pending_ != 0) {
    EncodeAscii85Group(ascii85Group_ << (8 * (4 - ascii85Pending_)), ascii85Pending_ + 1);
    ascii85Group_ = 0;
    ascii85Pending_ = 0;
  }
  return ascii85Waiting_.empty() ? 0 : WriteAscii85Waiting(false);
}

uint16_t PSLIB::BeginData(int32_t, bool withBracket) {
  inDataBlock_ = 1;
  ascii85Group_ = 0;
  ascii85Pending_ = 0;
  if (taggedBinary_ != 0) return 0;
  std::string text = "\r\n";
  if (withBracket) text += ascii85_ != 0 ? "<~" : "<";
  return Put(text);
}

uint16_t PSLIB::WriteData(const uint8_t* bytes, uint32_t count) {
  if (taggedBinary_ != 0) return WriteQuoted(bytes, count);
  if (ascii85_ != 0) return PutAscii85(bytes, count, false);
  return PutHex(bytes, count);
}

uint16_t PSLIB::EndData(int32_t kind, bool withBracket) {
  inDataBlock_ = 0;
  if (withBracket) {
    if (taggedBinary_ != 0) {
      if (kind == 1) {
        const uint8_t endOfData = 0x80;
        WriteBytes(&endOfData, 1);
      }
    } else if (ascii85_ != 0) {
      PutAscii85(nullptr, 0, true);
      Put("~>");
    } else {
      Put(">");
    }
  }
  return Put("\r\n");
}
