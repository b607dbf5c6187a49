/*
 * Parses the text form of a stream: numbers, quoted character runs and escapes. Number reads pass
 * through GetNumber, which lets ScanNumber collect the characters and then converts them; byte
 * reads go the same way and narrow the result. Character reads decode through ReadEscaped. The
 * scanners look one byte ahead with Peek, so nothing has to be pushed back. Failures and the end
 * of data gather in the state word, and once a bit is set there BeginRead refuses further reads.
 */
#include "ol/streams/OLTextInStream.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace {

// Longer runs of digits than any value of the stored types needs are refused, so that a
// hostile stream cannot make the reader collect text without limit.
constexpr size_t kMaxNumberText = 400;

// The stored text format is the same in every locale: white space is the ASCII set.
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Unescape(int c) {
  switch (c) {
    case '[':
      return '{';
    case ']':
      return '}';
    case 'b':
      return 0x08;
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 't':
      return 0x09;
    default:
      return c;  // the double quote, the backslash and anything else stand for themselves
  }
}

// Converts the whole text or fails and leaves value alone. Parsing in 64 bits lets one range check
// serve signed and unsigned types: 70000 parses but is refused for uint16_t.
template <class T>
bool ParseInteger(const std::string& text, T& value) {
  const char* first = text.data();
  // from_chars accepts a minus sign but no plus.
  if (*first == '+') ++first;
  int64_t parsed = 0;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      parsed > static_cast<int64_t>(std::numeric_limits<T>::max())) {
    return false;
  }
  value = static_cast<T>(parsed);
  return true;
}

template <class T>
bool ParseFloating(const std::string& text, T& value) {
  const char* first = text.data();
  if (*first == '+') ++first;
  T parsed{};
  auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace

OLTextInStream::OLTextInStream(OLStreamBuf& buffer) : OLStreamBinding(buffer) {}

OLTextInStream::OLTextInStream(OLStreamBinding& stream) : OLStreamBinding(stream.StreamBuf()) {}

// The end bit alone is enough to refuse a read. A number that ran up to the end of the data
// succeeded and set that bit, so it is the next read that fails here.
bool OLTextInStream::BeginRead() {
  if (IsGood()) return true;
  AddState(kFail);
  return false;
}

void OLTextInStream::SkipWhiteSpace() {
  while (IsSpace(StreamBuf().Peek())) StreamBuf().Skip();
}

// True only if this call took at least one digit. The limit counts the whole text, with its sign
// and earlier parts.
bool OLTextInStream::ScanDigits(std::string& text) {
  bool any = false;
  while (IsDigit(StreamBuf().Peek())) {
    text.push_back(static_cast<char>(StreamBuf().Next()));
    any = true;
    if (text.size() > kMaxNumberText) return false;
  }
  return any;
}

bool OLTextInStream::ScanNumber(std::string& text, bool floating) {
  if (!BeginRead()) return false;
  SkipWhiteSpace();
  int c = StreamBuf().Peek();
  if (c == '+' || c == '-') {
    text.push_back(static_cast<char>(StreamBuf().Next()));
    c = StreamBuf().Peek();
  }
  bool valid;
  if (floating && IsAlpha(c)) {
    // "inf" and "nan", as printf writes non-finite values.
    while (IsAlpha(StreamBuf().Peek()) && text.size() < 16)
      text.push_back(static_cast<char>(StreamBuf().Next()));
    // Any word passes here; ParseFloating decides whether it is a number.
    valid = true;
  } else {
    valid = ScanDigits(text);
    if (floating && valid && StreamBuf().Peek() == '.') {
      text.push_back(static_cast<char>(StreamBuf().Next()));
      // Digits after the point are optional: "5." is complete.
      ScanDigits(text);
    }
    if (floating && valid && (StreamBuf().Peek() == 'e' || StreamBuf().Peek() == 'E')) {
      text.push_back(static_cast<char>(StreamBuf().Next()));
      if (StreamBuf().Peek() == '+' || StreamBuf().Peek() == '-') {
        text.push_back(static_cast<char>(StreamBuf().Next()));
      }
      // An exponent mark must be followed by digits, so "1e" fails.
      valid = ScanDigits(text);
    }
  }
  // Set even when the number is good: "12" as the last text gives 12 together with the end bit.
  if (StreamBuf().Peek() == -1) AddState(kEof);
  if (!valid) AddState(kFail);
  return valid;
}

// Stores into value only when the text converts and fits the type. The characters of a refused
// number stay consumed.
template <class T>
bool OLTextInStream::GetNumber(T& value) {
  std::string text;
  if (!ScanNumber(text, std::is_floating_point_v<T>)) return false;
  bool parsed;
  if constexpr (std::is_floating_point_v<T>) {
    parsed = ParseFloating(text, value);
  } else {
    parsed = ParseInteger(text, value);
  }
  if (!parsed) AddState(kFail);
  return parsed;
}

// Stops at the first failure and leaves the remaining elements as they were.
template <class T>
OLInStream& OLTextInStream::GetNumbers(T* values, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!GetNumber(values[i])) break;
  }
  return *this;
}

// Number sets which texts are accepted, then the low 8 bits are kept: 300 gives 44.
template <class Number, class Byte>
OLInStream& OLTextInStream::GetLowByte(Byte& value) {
  Number number;
  if (GetNumber(number)) value = static_cast<Byte>(number);
  return *this;
}

template <class Number, class Byte>
OLInStream& OLTextInStream::GetLowBytes(Byte* values, size_t n) {
  // GetLowByte reports failure only through the state, so the loop tests that.
  for (size_t i = 0; i < n && IsGood(); ++i) GetLowByte<Number>(values[i]);
  return *this;
}

// Answers 0 to 15, or -1 with the failure bit set. A character that is no hexadecimal digit is
// left unread.
int OLTextInStream::ReadHexDigit() {
  int c = StreamBuf().Peek();
  if (c == -1) {
    AddState(kEof | kFail);
    return -1;
  }
  int digit = HexValue(c);
  if (digit == -1) {
    AddState(kFail);
    return -1;
  }
  StreamBuf().Skip();
  return digit;
}

// Answers one decoded character as a byte value, or -1 with the failure bit set. Raw newlines
// before it are dropped, so a newline that is data must come as an escape. The text \x41 gives 4 *
// 16 + 1 = 65.
int OLTextInStream::ReadEscaped() {
  int c;
  do {
    c = StreamBuf().Next();
  } while (c == '\n');
  if (c != '\\') {
    if (c == -1) AddState(kEof | kFail);
    return c;
  }
  c = StreamBuf().Next();
  if (c == -1) {
    AddState(kEof | kFail);
    return -1;
  }
  if (c != 'x') return Unescape(c);
  // The writer always writes two hexadecimal digits; anything else is malformed.
  int high = ReadHexDigit();
  if (high == -1) return -1;
  int low = ReadHexDigit();
  if (low == -1) return -1;
  return high * 16 + low;
}

// Decodes the characters instead of searching for a quote, since an escaped quote does not end the
// run. The closing quote is taken too.
void OLTextInStream::SkipRestOfRun() {
  for (;;) {
    int c = StreamBuf().Peek();
    if (c == -1) {
      AddState(kEof);
      return;
    }
    if (c == '"' || c == '\n') {
      StreamBuf().Skip();
      if (c == '"') return;
      continue;
    }
    if (ReadEscaped() == -1) return;
  }
}

OLInStream& OLTextInStream::GetCountedChars(char* buffer, size_t size) {
  // Cleared first, so that an early return does not leave the count of an earlier run.
  SetCountedCharsStored(0);
  if (size == 0) {
    AddState(kFail);  // no room even for the terminating NUL
    return *this;
  }
  buffer[0] = '\0';
  if (!BeginRead()) return *this;
  SkipWhiteSpace();
  int c = StreamBuf().Peek();
  if (c != '"') {
    AddState(c == -1 ? kEof | kFail : kFail);
    return *this;
  }
  StreamBuf().Skip();
  size_t stored = 0;
  for (;;) {
    c = StreamBuf().Peek();
    if (c == -1) {
      AddState(kEof | kFail);
      break;
    }
    // Tested before ReadEscaped, which would take a bare quote as an ordinary character. Line
    // breaks inside a run are not data.
    if (c == '\n' || c == '"') {
      StreamBuf().Skip();
      if (c == '"') break;
      continue;
    }
    // Comes after the test for the closing quote, so a run that just fits succeeds: with size 4,
    // "abc" is stored whole, while "abcd" leaves "abc" and the failure bit.
    if (stored == size - 1) {
      SkipRestOfRun();
      AddState(kFail);
      break;
    }
    int character = ReadEscaped();
    if (character == -1) break;
    buffer[stored++] = static_cast<char>(character);
  }
  // Failures inside the run arrive here as well, so what was stored before them stays usable as a
  // string.
  buffer[stored] = '\0';
  SetCountedCharsStored(stored);
  return *this;
}

int OLTextInStream::GetNext() {
  int32_t value = 0;
  if (!GetNumber(value) || IsEof()) return -1;
  return value;
}

// Reads a character, not a number: from the text 65 it takes '6', where GetByte gives 'A'. White
// space is skipped first, so a blank arrives only through an escape.
OLInStream& OLTextInStream::Get(char& value) {
  if (!BeginRead()) return *this;
  SkipWhiteSpace();
  int c = ReadEscaped();
  if (c != -1) value = static_cast<char>(c);
  return *this;
}

OLInStream& OLTextInStream::Get(unsigned char& value) {
  // Starts from the old value, so a failed read leaves value unchanged.
  char c = static_cast<char>(value);
  Get(c);
  value = static_cast<unsigned char>(c);
  return *this;
}

OLInStream& OLTextInStream::GetByte(unsigned char& value) { return GetLowByte<uint32_t>(value); }
// Goes through a signed number, so -1 is accepted here; the unsigned form refuses it.
OLInStream& OLTextInStream::GetByte(char& value) { return GetLowByte<int32_t>(value); }

// The text does not record widths, so the long reads parse just as the int reads do.
OLInStream& OLTextInStream::GetLong(uint32_t& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::Get(uint32_t& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::Get(uint16_t& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::Get(int16_t& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::GetLong(int32_t& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::Get(int32_t& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::Get(float& value) {
  GetNumber(value);
  return *this;
}
OLInStream& OLTextInStream::Get(double& value) {
  GetNumber(value);
  return *this;
}

// The element type sets the range: 40000 is read as uint16_t but stops an int16_t array at that
// element.
OLInStream& OLTextInStream::GetArray(uint32_t* values, size_t n) { return GetNumbers(values, n); }
OLInStream& OLTextInStream::GetLongArray(uint32_t* values, size_t n) {
  return GetNumbers(values, n);
}
OLInStream& OLTextInStream::GetArray(uint16_t* values, size_t n) { return GetNumbers(values, n); }
OLInStream& OLTextInStream::GetArray(int16_t* values, size_t n) { return GetNumbers(values, n); }
OLInStream& OLTextInStream::GetLongArray(int32_t* values, size_t n) {
  return GetNumbers(values, n);
}
OLInStream& OLTextInStream::GetArray(int32_t* values, size_t n) { return GetNumbers(values, n); }
OLInStream& OLTextInStream::GetArray(float* values, size_t n) { return GetNumbers(values, n); }
OLInStream& OLTextInStream::GetArray(double* values, size_t n) { return GetNumbers(values, n); }
// Bytes are stored as numbers here, not as characters.
OLInStream& OLTextInStream::GetArray(unsigned char* values, size_t n) {
  return GetLowBytes<uint32_t>(values, n);
}
OLInStream& OLTextInStream::GetArray(char* values, size_t n) {
  return GetLowBytes<int32_t>(values, n);
}
