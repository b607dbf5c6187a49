/*
 * Turns typed values into PCL XL bytes in a stream's buffer and hands the buffer to the sink when
 * more room is needed. The public writers check what the format can hold, put a tag or length,
 * then pass single values to PutValue and runs to PutBlock or PutBytes. Accepts stands before
 * these writes, so calls made after a recorded error add nothing. Advance moves the write pointer,
 * the free count and the running total together, and a flush resets the first two. The last,
 * partly filled buffer goes out through XLFlushStream, which has to be called before
 * XLDestroyStream if those bytes are wanted.
 */
#include "writers/pclxl/XLStream.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "writers/pclxl/XLTables.h"

namespace {

constexpr uint8_t kAttributeTag = 0xF8;
constexpr uint8_t kLongDataTag = 0xFA;
constexpr uint8_t kShortDataTag = 0xFB;
constexpr uint32_t kMaxArrayCount = 0xFFFF;

// The tag of each element type; xy, box and array tags follow at fixed distances.
template <class T>
constexpr uint8_t ScalarTag();
template <>
constexpr uint8_t ScalarTag<uint8_t>() { return 0xC0; }
template <>
constexpr uint8_t ScalarTag<uint16_t>() { return 0xC1; }
template <>
constexpr uint8_t ScalarTag<uint32_t>() { return 0xC2; }
template <>
constexpr uint8_t ScalarTag<int16_t>() { return 0xC3; }
template <>
constexpr uint8_t ScalarTag<int32_t>() { return 0xC4; }
template <>
constexpr uint8_t ScalarTag<float>() { return 0xC5; }
// Added to a scalar tag to select the shape: for uint16_t, 0xC1 becomes 0xC9 for an array, 0xD1
// for an xy pair and 0xE1 for a box.
constexpr uint8_t kArrayOffset = 0x08;
constexpr uint8_t kXYOffset = 0x10;
constexpr uint8_t kBoxOffset = 0x20;

// The unsigned bit pattern of a value, for byte-order encoding.
template <class T>
auto Bits(T value) {
  // The encoders shift the result, so it has to be unsigned. bit_cast keeps the pattern of a
  // negative number or a float: 1.0f gives 0x3F800000, where a numeric cast would give 1.
  if constexpr (sizeof(T) == 1) return static_cast<uint8_t>(value);
  else if constexpr (sizeof(T) == 2) return std::bit_cast<uint16_t>(value);
  else return std::bit_cast<uint32_t>(value);
}

// Puts the lowest byte first, so 0x1234 becomes 34 12 whatever the byte order of the host. The
// caller provides sizeof(T) bytes at out; nothing is checked here.
template <class T>
void EncodeLittle(T value, uint8_t* out) {
  auto bits = Bits(value);
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <class T>
void EncodeBig(T value, uint8_t* out) {
  // Same shifts as EncodeLittle with the index mirrored: for 0x1234 the first pass puts 0x34 in
  // out[1], the second 0x12 in out[0].
  auto bits = Bits(value);
  for (size_t i = 0; i < sizeof(T); ++i) out[sizeof(T) - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The gate of the write paths: a null stream or one with a recorded error turns the write into a
// no-op, which lets callers chain writes without testing each one.
bool Accepts(const XLStream* stream) { return stream != nullptr && stream->error == kXLNoError; }

void FlushToSink(XLStream& stream) {
  // Taken before the call, because the sink may empty the stream itself and the count would then
  // read as 0.
  const int32_t count = stream.bufferSize - stream.bytesFree;
  stream.sink->Flush(&stream, stream.userValue, stream.buffer.get(), count);
  XLEmptyStream(&stream);
}

// Keeps writePointer equal to the buffer start plus bufferSize minus bytesFree. The caller has
// already made sure that count is no larger than bytesFree.
void Advance(XLStream& stream, uint32_t count) {
  stream.writePointer += count;
  stream.bytesFree -= static_cast<int32_t>(count);
  stream.bytesWritten += count;
}

// Makes room for one element of the width, flushing when the buffer cannot take it.
void MakeRoom(XLStream& stream, uint32_t width) {
  // The second test leaves an empty buffer alone: flushing it would hand the sink 0 bytes and gain
  // no room when the buffer is smaller than the width.
  if (stream.bytesFree < static_cast<int32_t>(width) && stream.bytesFree < stream.bufferSize) FlushToSink(stream);
}

// Writes count bytes, flushing as the buffer fills.
void PutBytes(XLStream& stream, const uint8_t* data, uint32_t count) {
  while (count > 0) {
    // A full buffer is flushed only when another byte arrives, so a write that ends exactly at the
    // buffer end leaves it full and pending.
    if (stream.bytesFree <= 0) FlushToSink(stream);
    // bytesFree is above 0 here, since bufferSize is positive, so the cast is exact and each pass
    // moves at least one byte.
    const uint32_t part = std::min(count, static_cast<uint32_t>(stream.bytesFree));
    std::memcpy(stream.writePointer, data, part);
    Advance(stream, part);
    data += part;
    count -= part;
  }
}

// One value of width bytes: flushed first when it does not fit, so that it is not split
// between two buffers (unless the buffer is smaller than the value).
void PutValue(XLStream* stream, const uint8_t* bytes, uint32_t width) {
  if (!Accepts(stream)) return;
  // With 2 bytes free, a 4-byte value first sends the buffer out 2 bytes short and then starts the
  // next one.
  MakeRoom(*stream, width);
  PutBytes(*stream, bytes, width);
}

template <class T>
void PutLittle(XLStream* stream, T value) {
  uint8_t bytes[sizeof(T)];
  EncodeLittle(value, bytes);
  PutValue(stream, bytes, sizeof(T));
}

template <class T>
void PutBig(XLStream* stream, T value) {
  uint8_t bytes[sizeof(T)];
  EncodeBig(value, bytes);
  PutValue(stream, bytes, sizeof(T));
}

void PutByte(XLStream* stream, uint8_t value) { PutValue(stream, &value, 1); }

// Writes count elements, each encoded into width bytes, in chunks of whole elements the
// buffer can take: no count can overrun it.
template <class Encode>
void PutBlock(XLStream* stream, uint32_t count, uint32_t width, Encode encode) {
  uint32_t done = 0;
  // Accepts is asked again for each chunk, so an error that the sink records during a flush ends
  // the block before the following chunk.
  while (done < count && Accepts(stream)) {
    MakeRoom(*stream, width);
    // Rounds down to whole elements: an empty 10-byte buffer takes two 4-byte elements, and the 2
    // bytes left over make the next MakeRoom flush.
    const uint32_t fit = static_cast<uint32_t>(stream->bytesFree) / width;
    if (fit == 0) {  // a buffer smaller than one element: the element goes out bytewise
      // Holds one encoded element; the widths passed in this file are 1, 2 and 4.
      uint8_t bytes[8];
      encode(done, bytes);
      PutBytes(*stream, bytes, width);
      ++done;
      continue;
    }
    const uint32_t part = std::min(count - done, fit);
    // Encodes straight into the buffer without a copy. part is at most fit, so part times width
    // stays within bytesFree.
    for (uint32_t i = 0; i < part; ++i) encode(done + i, stream->writePointer + i * width);
    Advance(*stream, part * width);
    done += part;
  }
}

template <class T>
void PutLittleBlock(XLStream* stream, const T* values, uint32_t count) {
  if constexpr (sizeof(T) == 1) {
    // Single bytes have no order and cannot be split, so they are copied in bulk and may fill the
    // buffer to its last byte.
    if (Accepts(stream)) PutBytes(*stream, values, count);
  } else {
    PutBlock(stream, count, sizeof(T), [values](uint32_t i, uint8_t* out) { EncodeLittle(values[i], out); });
  }
}

template <class T>
void PutBigBlock(XLStream* stream, const T* values, uint32_t count) {
  PutBlock(stream, count, sizeof(T), [values](uint32_t i, uint8_t* out) { EncodeBig(values[i], out); });
}

// Keeps the low 8 bits and drops the rest without an error: 0x0141 goes out as 0x41, and -1 as
// 0xFF.
template <class T>
void PutLowByteBlock(XLStream* stream, const T* values, uint32_t count) {
  PutBlock(stream, count, 1, [values](uint32_t i, uint8_t* out) { *out = static_cast<uint8_t>(values[i]); });
}

bool CheckArrayCount(XLStream* stream, uint32_t count) {
  // 65535 still passes, and so does 0, which gives a header with no elements after it.
  if (count <= kMaxArrayCount) return true;
  XLRecordError(stream, kXLValueOutOfRange);
  return false;
}

void PutArrayHeader(XLStream* stream, uint8_t tag, uint32_t count) {
  PutByte(stream, tag);
  // The cast loses nothing only because callers have run CheckArrayCount. Three uint16_t elements
  // get the header C9 C1 03 00.
  XLWriteScalar(stream, static_cast<uint16_t>(count));
}

// 0xFA and the byte length of count elements of the width; refused beyond 32 bits.
bool PutEmbeddedLength(XLStream* stream, uint32_t count, uint32_t width) {
  // Multiplied in 64 bits so that the test sees the true length: 0x40000000 elements of 4 bytes
  // make 0x100000000, which would wrap to 0 in 32 bits.
  const uint64_t length = static_cast<uint64_t>(count) * width;
  if (length > 0xFFFFFFFFu) {
    XLRecordError(stream, kXLValueOutOfRange);
    return false;
  }
  XLWriteLongDataLength(stream, static_cast<uint32_t>(length));
  // True means that the length fits, not that it was written; on a stream with an error the block
  // that follows is dropped by its own Accepts test.
  return true;
}

}  // namespace

XLStreamPtr XLCreateStream(int32_t bufferSize, XLStreamSink* sink, uint32_t userValue) {
  auto stream = std::make_unique<XLStream>();
  if (sink == nullptr) {
    XLRecordError(stream.get(), kXLNoSink);
    return nullptr;
  }
  if (bufferSize <= 0) {
    XLRecordError(stream.get(), kXLZeroBufferSize);
    return nullptr;
  }
  // The nothrow form turns a failed buffer allocation into a null pointer, tested below, instead
  // of an exception.
  stream->buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bufferSize)]);
  if (!stream->buffer) {
    XLRecordError(stream.get(), kXLOutOfMemory);
    return nullptr;
  }
  stream->bufferSize = bufferSize;
  stream->bufferEnd = stream->buffer.get() + bufferSize;
  // Needs buffer and bufferSize already set, as it derives the write pointer and the free count
  // from them.
  XLEmptyStream(stream.get());
  stream->sink = sink;
  stream->userValue = userValue;
  return stream;
}

// Taking the pointer by value ends the stream's life with this call. The total includes bytes
// still in the buffer, which the sink has not received.
uint32_t XLDestroyStream(XLStreamPtr stream) { return stream ? stream->bytesWritten : 0; }

void XLEmptyStream(XLStream* stream) {
  stream->bytesFree = stream->bufferSize;
  stream->writePointer = stream->buffer.get();
}

uint32_t XLFlushStream(XLStream* stream) {
  if (stream == nullptr || stream->sink == nullptr) return 0;
  // The stream's error is not tested, so bytes accepted before an error can still go out. An empty
  // buffer also reaches the sink, with a count of 0.
  const int32_t count = stream->bufferSize - stream->bytesFree;
  const uint32_t status = stream->sink->Flush(stream, stream->userValue, stream->buffer.get(), count);
  XLEmptyStream(stream);
  return status;
}

const char* XLErrorText(int32_t code) {
  switch (code) {
    case kXLNoError: return "XL Library: No Errors Detected";
    case kXLInitializationFailed: return "XL Library: Initialization Failed";
    case kXLOperatorUndefined: return "XL Library: Operator Number Undefined";
    case kXLOutOfMemory: return "XL Library: Out of Memory";
    case kXLZeroBufferSize: return "XL Library: A Stream Buffer Size of Zero Was Requested";
    case kXLBufferOverflowed: return "XL Library: Stream Output Buffer Overflowed";
    case kXLFlushFailed: return "XL Library: Attempt to Flush Output Buffer Failed";
    case kXLValueOutOfRange: return "XL Library: Value Out of Range";
    default: return "XL Library: Number of Error Reported is Undefined";
  }
}

// The newest code replaces the earlier one, while errorCount goes on rising with each report.
void XLRecordError(XLStream* stream, int16_t code) {
  if (stream == nullptr) return;
  stream->error = code;
  ++stream->errorCount;
}

void XLWriteStreamHeader(XLStream* stream, uint16_t major, uint16_t minor, const char* comment,
                         uint32_t commentLength) {
  char head[64];
  // Two five-digit numbers make 31 characters, so the text fits the array and length is the true
  // size.
  const int length = std::snprintf(head, sizeof head, ") KZ-PCL XL;%u;%u;Comment", unsigned{major}, unsigned{minor});
  XLWriteBytes(stream, reinterpret_cast<const uint8_t*>(head), static_cast<uint32_t>(length));
  if (comment != nullptr) XLWriteBytes(stream, reinterpret_cast<const uint8_t*>(comment), commentLength);
  XLWriteByte(stream, 0x0A);
}

template <class T>
void XLWriteScalar(XLStream* stream, T value) {
  PutByte(stream, ScalarTag<T>());
  PutLittle(stream, value);
}

template <class T>
void XLWriteXY(XLStream* stream, T x, T y) {
  PutByte(stream, ScalarTag<T>() + kXYOffset);
  PutLittle(stream, x);
  PutLittle(stream, y);
}

template <class T>
void XLWriteBox(XLStream* stream, T x1, T y1, T x2, T y2) {
  PutByte(stream, ScalarTag<T>() + kBoxOffset);
  // The list keeps the argument order, so the corners go out as x1, y1, x2, y2, each flushed
  // separately if needed.
  for (T value : {x1, y1, x2, y2}) PutLittle(stream, value);
}

template <class T>
void XLWriteArray(XLStream* stream, const T* values, uint32_t count) {
  // Checked before the first byte, so a refused array leaves no stray tag in the stream.
  if (!CheckArrayCount(stream, count)) return;
  PutArrayHeader(stream, ScalarTag<T>() + kArrayOffset, count);
  PutLittleBlock(stream, values, count);
}

// The template bodies live in this file, so other files can link only against the types
// instantiated here. A new element type needs a ScalarTag specialisation and a line below.
#define Z410_XL_TYPED_WRITERS(T)                                       \
  template void XLWriteScalar<T>(XLStream*, T);                        \
  template void XLWriteXY<T>(XLStream*, T, T);                         \
  template void XLWriteBox<T>(XLStream*, T, T, T, T);                  \
  template void XLWriteArray<T>(XLStream*, const T*, uint32_t);
Z410_XL_TYPED_WRITERS(uint8_t)
Z410_XL_TYPED_WRITERS(uint16_t)
Z410_XL_TYPED_WRITERS(uint32_t)
Z410_XL_TYPED_WRITERS(int16_t)
Z410_XL_TYPED_WRITERS(int32_t)
Z410_XL_TYPED_WRITERS(float)
#undef Z410_XL_TYPED_WRITERS

void XLWriteUInt16AsUByteArray(XLStream* stream, const uint16_t* values, uint32_t count) {
  // The limit is on elements, not on source bytes: each 16-bit value becomes one byte of the
  // array.
  if (!CheckArrayCount(stream, count)) return;
  PutArrayHeader(stream, ScalarTag<uint8_t>() + kArrayOffset, count);
  PutLowByteBlock(stream, values, count);
}

void XLWriteSInt16AsUByteArray(XLStream* stream, const int16_t* values, uint32_t count) {
  if (!CheckArrayCount(stream, count)) return;
  PutArrayHeader(stream, ScalarTag<uint8_t>() + kArrayOffset, count);
  PutLowByteBlock(stream, values, count);
}

void XLWriteAttribute(XLStream* stream, uint32_t id) {
  // Looked up before anything is written, so an unknown id does not leave a lone 0xF8 behind.
  const uint8_t entry = xl::AttributeTableEntry(id);
  if (entry == 0) {
    XLRecordError(stream, kXLAttributeUndefined);
    return;
  }
  PutByte(stream, kAttributeTag);
  PutByte(stream, entry);
}

void XLWriteOperator(XLStream* stream, uint32_t number) {
  const uint8_t entry = xl::OperatorTableEntry(number);
  if (entry == 0) {
    XLRecordError(stream, kXLOperatorUndefined);
    return;
  }
  PutByte(stream, entry);
}

void XLWriteDataLength(XLStream* stream, uint32_t length) {
  // 255 is written as FB FF, while 256 needs the long form FA 00 01 00 00.
  if (length < 256) {
    PutByte(stream, kShortDataTag);
    PutByte(stream, static_cast<uint8_t>(length));
  } else {
    XLWriteLongDataLength(stream, length);
  }
}

void XLWriteLongDataLength(XLStream* stream, uint32_t length) {
  PutByte(stream, kLongDataTag);
  PutLittle(stream, length);
}

// The embedded writers use the 32-bit length even for short blocks, and write no data when the
// length is refused.
void XLWriteEmbeddedBytes(XLStream* stream, const uint8_t* data, uint32_t count) {
  if (PutEmbeddedLength(stream, count, 1)) PutLittleBlock(stream, data, count);
}
void XLWriteEmbeddedUInt16(XLStream* stream, const uint16_t* data, uint32_t count) {
  if (PutEmbeddedLength(stream, count, 2)) PutLittleBlock(stream, data, count);
}
void XLWriteEmbeddedUInt16BE(XLStream* stream, const uint16_t* data, uint32_t count) {
  // Only the elements are big-endian; the length in front of them stays little-endian.
  if (PutEmbeddedLength(stream, count, 2)) PutBigBlock(stream, data, count);
}
void XLWriteEmbeddedUInt32(XLStream* stream, const uint32_t* data, uint32_t count) {
  if (PutEmbeddedLength(stream, count, 4)) PutLittleBlock(stream, data, count);
}
void XLWriteEmbeddedUInt32BE(XLStream* stream, const uint32_t* data, uint32_t count) {
  if (PutEmbeddedLength(stream, count, 4)) PutBigBlock(stream, data, count);
}
void XLWriteEmbeddedReal32(XLStream* stream, const float* data, uint32_t count) {
  if (PutEmbeddedLength(stream, count, 4)) PutLittleBlock(stream, data, count);
}
void XLWriteEmbeddedReal32BE(XLStream* stream, const float* data, uint32_t count) {
  if (PutEmbeddedLength(stream, count, 4)) PutBigBlock(stream, data, count);
}

void XLWriteByte(XLStream* stream, uint8_t value) { PutByte(stream, value); }
void XLWriteWord(XLStream* stream, uint16_t value) { PutLittle(stream, value); }
void XLWriteWordBE(XLStream* stream, uint16_t value) { PutBig(stream, value); }
void XLWriteLong(XLStream* stream, uint32_t value) { PutLittle(stream, value); }
void XLWriteLongBE(XLStream* stream, uint32_t value) { PutBig(stream, value); }
void XLWriteReal(XLStream* stream, float value) { PutLittle(stream, value); }
void XLWriteRealBE(XLStream* stream, float value) { PutBig(stream, value); }
void XLWriteBytes(XLStream* stream, const uint8_t* data, uint32_t count) { PutLittleBlock(stream, data, count); }
void XLWriteData(XLStream* stream, const uint8_t* data, uint32_t count) { PutLittleBlock(stream, data, count); }
// Unlike XLWriteUInt16AsUByteArray, this puts no tag or count, so the caller has to announce the
// length.
void XLWriteLowBytes(XLStream* stream, const uint16_t* values, uint32_t count) {
  PutLowByteBlock(stream, values, count);
}
void XLWriteWords(XLStream* stream, const uint16_t* values, uint32_t count) { PutLittleBlock(stream, values, count); }
void XLWriteWordsBE(XLStream* stream, const uint16_t* values, uint32_t count) { PutBigBlock(stream, values, count); }
void XLWriteLongs(XLStream* stream, const uint32_t* values, uint32_t count) { PutLittleBlock(stream, values, count); }
void XLWriteLongsBE(XLStream* stream, const uint32_t* values, uint32_t count) { PutBigBlock(stream, values, count); }
void XLWriteReals(XLStream* stream, const float* values, uint32_t count) { PutLittleBlock(stream, values, count); }
void XLWriteRealsBE(XLStream* stream, const float* values, uint32_t count) { PutBigBlock(stream, values, count); }
