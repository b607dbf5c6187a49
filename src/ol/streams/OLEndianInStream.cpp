/*
 * Reads integers whose stored widths and byte order are declared by a header at the front of the
 * data. The constructors read that header before any value, and the widths it sets steer each
 * later integer read through GetInteger or GetIntegers. A width equal to the host type's goes to
 * the base class, and any other is converted byte by byte. Floating-point values and single bytes
 * keep the base class's reading, so for them the header's widths play no part.
 */
#include "ol/streams/OLEndianInStream.h"

#include <algorithm>
#include <type_traits>

#include "ol/streams/EndianHeader.h"

namespace {

using ol::endian_header::kMaxExtraWidth;

// Room for the widest integer accepted: 4 + 16 = 20 bytes, which also covers the 18 allowed for
// 16-bit types.
constexpr size_t kMaxStoredWidth = sizeof(uint32_t) + kMaxExtraWidth;

bool IsReadableWidth(int width, size_t hostWidth) {
  // The lower bound matters as much as the upper: GetInteger looks at stored[kept - 1], which
  // needs at least one byte.
  return width >= 1 && static_cast<size_t>(width) <= hostWidth + kMaxExtraWidth;
}

}  // namespace

OLEndianInStream::OLEndianInStream(OLStreamBuf& buffer) : OLBinaryInStream(buffer) { ReadHeader(); }

OLEndianInStream::OLEndianInStream(OLStreamBinding& stream) : OLBinaryInStream(stream) {
  ReadHeader();
}

void OLEndianInStream::ReadHeader() {
  if (ReadHeaderBytes()) return;
  AddState(kFail | kBad);
  // ReadHeaderBytes may have stored widths before rejecting them, so the defaults are put back; a
  // rejected width, say 200, would overrun GetInteger's buffer.
  shortWidth_ = sizeof(int16_t);
  intWidth_ = longWidth_ = sizeof(int32_t);
  wideCharWidth_ = sizeof(char16_t);
  sizeWidth_ = sizeof(uint32_t);
  SetByteOrder(ol::ByteOrder::kLittle);
  Detach();
}

bool OLEndianInStream::ReadHeaderBytes() {
  // Three fixed bytes, the byte order, then five widths: 65 73 01 00 02 04 04 02 04 means
  // little-endian with widths 2, 4, 4, 2 and 4. Held as int so that -1 stays distinct from a 0xFF
  // byte.
  int header[9];
  for (int& byte : header) {
    byte = StreamBuf().Next();
    if (byte == -1) return false;
  }
  if (header[0] != ol::endian_header::kSignature0 || header[1] != ol::endian_header::kSignature1 ||
      header[2] != ol::endian_header::kVersion || header[3] > 1) {
    return false;
  }
  SetByteOrder(static_cast<ol::ByteOrder>(header[3]));
  shortWidth_ = header[4];
  intWidth_ = header[5];
  longWidth_ = header[6];
  wideCharWidth_ = header[7];
  sizeWidth_ = header[8];
  return IsReadableWidth(shortWidth_, sizeof(int16_t)) &&
         IsReadableWidth(intWidth_, sizeof(int32_t)) &&
         IsReadableWidth(longWidth_, sizeof(int32_t)) &&
         IsReadableWidth(wideCharWidth_, sizeof(char16_t)) &&
         IsReadableWidth(sizeWidth_, sizeof(uint32_t));
}

template <class T>
OLInStream& OLEndianInStream::GetInteger(T& value, int width) {
  constexpr size_t hostWidth = sizeof(T);
  // The qualified name bypasses virtual dispatch; a plain Get(value) would reach the override in
  // this class and come back here.
  if (static_cast<size_t>(width) == hostWidth) return OLBinaryInStream::Get(value);

  uint8_t stored[kMaxStoredWidth];
  size_t storedWidth = static_cast<size_t>(width);
  // A short read leaves value as it was, whereas the base class decodes the bytes that arrived.
  if (ReadBytes(stored, storedWidth) < storedWidth) return *this;
  if (ByteOrder() == ol::ByteOrder::kBig) std::reverse(stored, stored + storedWidth);

  // `stored` now holds the value least significant byte first.
  size_t kept = std::min(storedWidth, hostWidth);
  // The sign comes from the top byte kept, not the top byte stored. One byte FE read into an
  // int16_t fills with FF and gives -2; 0x80000000 stored in 8 bytes looks negative as an int32_t,
  // so its zero upper bytes differ from the fill and the read fails.
  bool negative = std::is_signed_v<T> && (stored[kept - 1] & 0x80) != 0;
  uint8_t fill = negative ? 0xFF : 0x00;
  uint8_t host[hostWidth];
  for (size_t i = 0; i < hostWidth; ++i) host[i] = i < kept ? stored[i] : fill;
  for (size_t i = kept; i < storedWidth; ++i) {
    if (stored[i] != fill) {
      AddState(kFail);  // the stored value does not fit; its low-order bytes are kept
      break;
    }
  }
  value = ol::DecodeValue<T>(host, ol::ByteOrder::kLittle);
  return *this;
}

template <class T>
OLInStream& OLEndianInStream::GetIntegers(T* values, size_t n, int width) {
  if (static_cast<size_t>(width) == sizeof(T)) return OLBinaryInStream::GetArray(values, n);
  // Stops at the end of data, leaving later elements untouched. A value that does not fit sets
  // just the failure bit, so the elements after it are still read from their proper places.
  for (size_t i = 0; i < n && !IsEof(); ++i) GetInteger(values[i], width);
  return *this;
}

OLInStream& OLEndianInStream::GetCountedChars(char* buffer, size_t size) {
  SetCountedCharsStored(0);
  if (size == 0) {
    AddState(kFail);
    return *this;
  }
  uint32_t count = 0;
  GetInteger(count, sizeWidth_);
  // Catches a count cut short, one too large for 32 bits, and a failure left from an earlier read;
  // the run's characters are then not read.
  if (!IsGood()) {
    buffer[0] = '\0';
    AddState(kFail | kBad);
    return *this;
  }
  ReadCountedRun(buffer, size, count);
  return *this;
}

// Long and plain integers share a host type but have separate stored widths: with a long width of
// 8 and an int width of 4, GetLong consumes 8 bytes and Get 4.
OLInStream& OLEndianInStream::GetLong(uint32_t& value) { return GetInteger(value, longWidth_); }
OLInStream& OLEndianInStream::Get(uint32_t& value) { return GetInteger(value, intWidth_); }
OLInStream& OLEndianInStream::Get(uint16_t& value) { return GetInteger(value, shortWidth_); }
OLInStream& OLEndianInStream::Get(int16_t& value) { return GetInteger(value, shortWidth_); }
OLInStream& OLEndianInStream::GetLong(int32_t& value) { return GetInteger(value, longWidth_); }
OLInStream& OLEndianInStream::Get(int32_t& value) { return GetInteger(value, intWidth_); }

OLInStream& OLEndianInStream::GetArray(uint32_t* values, size_t n) {
  return GetIntegers(values, n, intWidth_);
}
OLInStream& OLEndianInStream::GetLongArray(uint32_t* values, size_t n) {
  return GetIntegers(values, n, longWidth_);
}
OLInStream& OLEndianInStream::GetArray(uint16_t* values, size_t n) {
  return GetIntegers(values, n, shortWidth_);
}
OLInStream& OLEndianInStream::GetArray(int16_t* values, size_t n) {
  return GetIntegers(values, n, shortWidth_);
}
OLInStream& OLEndianInStream::GetLongArray(int32_t* values, size_t n) {
  return GetIntegers(values, n, longWidth_);
}
OLInStream& OLEndianInStream::GetArray(int32_t* values, size_t n) {
  return GetIntegers(values, n, intWidth_);
}
