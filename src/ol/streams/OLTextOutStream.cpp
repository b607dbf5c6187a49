/*
 * Turns values into text and hands it to the bound stream buffer along two paths. Numbers are
 * formatted by a Format overload chosen by type and go straight to Emit. Characters pass through
 * PutEscaped and PutColumns, which keeps the running column and breaks lines, before they reach
 * Emit. Emit is where the text meets the buffer, and it marks the stream bad when the buffer will
 * not take everything.
 */
#include "ol/streams/OLTextOutStream.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// printf conversions of the stored types; "long" values are 32 bits wide everywhere.
int Format(char* out, size_t size, uint16_t value) {
  return std::snprintf(out, size, "%hu\n", value);
}
int Format(char* out, size_t size, int16_t value) {
  return std::snprintf(out, size, "%hd\n", value);
}
int Format(char* out, size_t size, uint32_t value) {
  return std::snprintf(out, size, "%" PRIu32 "\n", value);
}
int Format(char* out, size_t size, int32_t value) {
  return std::snprintf(out, size, "%" PRId32 "\n", value);
}
int Format(char* out, size_t size, double value) {
  return std::snprintf(out, size, "%.15e\n", value);
}
int Format(char* out, size_t size, float value) {
  return std::snprintf(out, size, "%.6e\n", static_cast<double>(value));
}
int Format(char* out, size_t size, unsigned char value) {
  return std::snprintf(out, size, "%u\n", static_cast<unsigned>(value));
}
// Goes through signed char so the text does not depend on whether plain char is signed: byte 0xFF
// gives -1 everywhere.
int Format(char* out, size_t size, char value) {
  return std::snprintf(out, size, "%d\n", static_cast<int>(static_cast<signed char>(value)));
}

// The two-character escape of c, or 0 when it has none.
char ShortEscape(unsigned char c) {
  switch (c) {
    case 0x08:
      return 'b';
    case 0x09:
      return 't';
    case 0x0A:
      return 'n';
    case 0x0C:
      return 'f';
    case 0x0D:
      return 'r';
    case '"':
      return '"';
    case '\\':
      return '\\';
    // Braces become \[ and \], so neither brace itself ever appears in escaped text.
    case '{':
      return '[';
    case '}':
      return ']';
    default:
      return 0;
  }
}

// The blank and 0xFF are refused before isprint is asked, whose answer depends on the C locale; a
// blank is therefore written as \x20.
bool StandsForItself(unsigned char c) { return c != ' ' && c != 0xFF && std::isprint(c) != 0; }

}  // namespace

OLTextOutStream::OLTextOutStream(OLStreamBuf& buffer) : OLStreamBinding(buffer) {}

// Only the buffer is taken over: column_ starts at 0 here, whatever the other stream has written.
OLTextOutStream::OLTextOutStream(OLStreamBinding& stream) : OLStreamBinding(stream.StreamBuf()) {}

// The buffer may take only part of the text, so the rest is offered again after each Sync until a
// write takes nothing. Characters already taken stay written when this ends in kBad.
void OLTextOutStream::Emit(const char* text, size_t n) {
  if (!IsGood()) return;
  size_t taken = StreamBuf().Write(text, n);
  while (taken < n) {
    // A sync that fails leaves no room: the next write takes nothing and ends the loop.
    static_cast<void>(StreamBuf().Sync());
    size_t more = StreamBuf().Write(text + taken, n - taken);
    if (more == 0) break;
    taken += more;
  }
  if (taken < n) AddState(kBad);
}

// The text is kept whole, so an escape is never split by a line break. At column 78 a
// four-character escape would reach 82, so a newline goes out first and the column becomes 4.
void OLTextOutStream::PutColumns(const char* text, unsigned length) {
  if (!IsGood()) return;
  column_ += length;
  if (column_ > kLineWidth) {
    Emit("\n", 1);
    column_ = length;
  }
  Emit(text, length);
}

void OLTextOutStream::PutEscaped(unsigned char c) {
  // Room for the longest form, \x and two hex digits, plus the terminating NUL.
  char text[5];
  if (char escape = ShortEscape(c)) {
    text[0] = '\\';
    text[1] = escape;
    PutColumns(text, 2);
  } else if (StandsForItself(c)) {
    text[0] = static_cast<char>(c);
    PutColumns(text, 1);
  } else {
    std::snprintf(text, sizeof text, "\\x%02x", c);
    PutColumns(text, 4);
  }
}

template <class T>
OLOutStream& OLTextOutStream::PutNumber(T value) {
  // Ample for the longest conversion: a negative double with a three-digit exponent takes 24
  // characters with its newline.
  char text[64];
  int length = Format(text, sizeof text, value);
  if (length > 0) Emit(text, static_cast<size_t>(length));
  return *this;
}

template <class T>
OLOutStream& OLTextOutStream::PutNumbers(const T* values, size_t n) {
  for (size_t i = 0; i < n && IsGood(); ++i) PutNumber(values[i]);
  return *this;
}

// No count is written; the closing quote ends the run, which works because a quote among the
// characters is escaped.
OLOutStream& OLTextOutStream::PutCountedChars(const char* chars, size_t n) {
  PutColumns("\"", 1);
  for (size_t i = 0; i < n; ++i) PutEscaped(static_cast<unsigned char>(chars[i]));
  PutColumns("\"", 1);
  return *this;
}

// A null pointer writes the same empty pair of quotes as an empty string.
OLOutStream& OLTextOutStream::PutCString(const char* text) {
  return PutCountedChars(text, text == nullptr ? 0 : std::strlen(text));
}

OLOutStream& OLTextOutStream::Put(unsigned char value) {
  PutEscaped(value);
  return *this;
}

OLOutStream& OLTextOutStream::Put(char value) { return Put(static_cast<unsigned char>(value)); }

// Calls Sync even when the state is already not good, unlike the writes.
OLOutStream& OLTextOutStream::Flush() {
  if (StreamBuf().Sync() == -1) AddState(kBad);
  return *this;
}

OLOutStream& OLTextOutStream::Put(uint16_t value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::Put(int16_t value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::PutLong(uint32_t value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::PutLong(int32_t value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::Put(uint32_t value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::Put(int32_t value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::Put(float value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::Put(double value) { return PutNumber(value); }
// PutByte writes the byte as a number where Put writes it as a character: 'A' gives 65 and a
// newline here.
OLOutStream& OLTextOutStream::PutByte(unsigned char value) { return PutNumber(value); }
OLOutStream& OLTextOutStream::PutByte(char value) { return PutNumber(value); }

OLOutStream& OLTextOutStream::PutArray(const double* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutArray(const float* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutLongArray(const uint32_t* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutLongArray(const int32_t* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutArray(const uint32_t* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutArray(const int32_t* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutArray(const uint16_t* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutArray(const int16_t* values, size_t n) {
  return PutNumbers(values, n);
}
OLOutStream& OLTextOutStream::PutArray(const unsigned char* values, size_t n) {
  return PutNumbers(values, n);
}
// Characters in an array are written as numbers, one per line, not as an escaped run.
OLOutStream& OLTextOutStream::PutArray(const char* values, size_t n) {
  return PutNumbers(values, n);
}
