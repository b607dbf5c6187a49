#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The PCL XL stream library: builds a PCL XL data stream in the little-endian binding
// into an owned output buffer and hands every full buffer to a sink. It never reads
// anything back. Every write checks the stream's sticky error first: once an error is
// recorded the stream takes no further bytes, but can still be flushed and destroyed.

struct XLStream;

// Receives full buffers. The sink consumes count bytes from buffer and empties the stream
// (bytes free back to the buffer size, write pointer back to the buffer start); the
// library empties it again after the call, so a sink that forgets cannot make a later
// write run past the buffer.
class XLStreamSink {
 public:
  virtual ~XLStreamSink() = default;
  virtual uint32_t Flush(XLStream* stream, uint32_t userValue, const uint8_t* buffer, int32_t count) = 0;
};

// The library's error codes.
enum XLErrorCode : int16_t {
  kXLNoError = 0,
  kXLInitializationFailed = -1,
  kXLOperatorUndefined = -2,
  kXLAttributeUndefined = -3,
  kXLOutOfMemory = -4,
  kXLZeroBufferSize = -5,
  kXLBufferOverflowed = -6,
  kXLFlushFailed = -7,
  kXLNoSink = -8,
  // A value that does not fit the field the format gives it (an array of more than
  // 65535 elements): refused rather than cut, which would desynchronise the stream.
  kXLValueOutOfRange = -9,
};

struct XLStream {
  std::unique_ptr<uint8_t[]> buffer;
  int32_t bufferSize = 0;
  int32_t bytesFree = 0;
  uint8_t* writePointer = nullptr;
  uint8_t* bufferEnd = nullptr;
  uint32_t bytesWritten = 0;
  int16_t error = kXLNoError;
  uint16_t errorCount = 0;
  XLStreamSink* sink = nullptr;
  uint32_t userValue = 0;
};

using XLStreamPtr = std::unique_ptr<XLStream>;

// Stream management.
[[nodiscard]] XLStreamPtr XLCreateStream(int32_t bufferSize, XLStreamSink* sink, uint32_t userValue);
// Frees the stream unflushed; the count of every byte it accepted.
uint32_t XLDestroyStream(XLStreamPtr stream);
// Hands the buffered bytes to the sink and empties the stream; the sink's status, 0
// without a sink.
uint32_t XLFlushStream(XLStream* stream);
// Takes the stream back to an empty buffer: what a sink does once it has the bytes.
void XLEmptyStream(XLStream* stream);
const char* XLErrorText(int32_t code);
// Records an error: the stream takes nothing more.
void XLRecordError(XLStream* stream, int16_t code);
// ") KZ-PCL XL;<major>;<minor>;Comment<comment bytes>\n", untagged.
void XLWriteStreamHeader(XLStream* stream, uint16_t major, uint16_t minor, const char* comment,
                         uint32_t commentLength);

// An xy pair and a box of one coordinate type, as the tagged writers take them.
template <class T>
struct XLXY {
  T x;
  T y;
};
template <class T>
struct XLBox {
  T x1;
  T y1;
  T x2;
  T y2;
};

// Tagged value writers, one template per shape over the six element types (uint8_t,
// uint16_t, uint32_t, int16_t, int32_t, float); the tag comes from the type.
template <class T>
void XLWriteScalar(XLStream* stream, T value);
template <class T>
void XLWriteXY(XLStream* stream, T x, T y);
template <class T>
void XLWriteBox(XLStream* stream, T x1, T y1, T x2, T y2);
// The array tag, the element count as a tagged 16-bit value, the elements. A count above
// 65535 records kXLValueOutOfRange and writes nothing.
template <class T>
void XLWriteArray(XLStream* stream, const T* values, uint32_t count);

inline void XLWriteUByte(XLStream* s, uint8_t v) { XLWriteScalar(s, v); }
inline void XLWriteUInt16(XLStream* s, uint16_t v) { XLWriteScalar(s, v); }
inline void XLWriteUInt32(XLStream* s, uint32_t v) { XLWriteScalar(s, v); }
inline void XLWriteSInt16(XLStream* s, int16_t v) { XLWriteScalar(s, v); }
inline void XLWriteSInt32(XLStream* s, int32_t v) { XLWriteScalar(s, v); }
inline void XLWriteReal32(XLStream* s, float v) { XLWriteScalar(s, v); }
inline void XLWriteUByteXY(XLStream* s, uint8_t x, uint8_t y) { XLWriteXY(s, x, y); }
inline void XLWriteUInt16XY(XLStream* s, uint16_t x, uint16_t y) { XLWriteXY(s, x, y); }
inline void XLWriteUInt32XY(XLStream* s, uint32_t x, uint32_t y) { XLWriteXY(s, x, y); }
inline void XLWriteSInt16XY(XLStream* s, int16_t x, int16_t y) { XLWriteXY(s, x, y); }
inline void XLWriteSInt32XY(XLStream* s, int32_t x, int32_t y) { XLWriteXY(s, x, y); }
inline void XLWriteReal32XY(XLStream* s, float x, float y) { XLWriteXY(s, x, y); }
inline void XLWriteUByteBox(XLStream* s, uint8_t a, uint8_t b, uint8_t c, uint8_t d) { XLWriteBox(s, a, b, c, d); }
inline void XLWriteUInt16Box(XLStream* s, uint16_t a, uint16_t b, uint16_t c, uint16_t d) { XLWriteBox(s, a, b, c, d); }
inline void XLWriteUInt32Box(XLStream* s, uint32_t a, uint32_t b, uint32_t c, uint32_t d) { XLWriteBox(s, a, b, c, d); }
inline void XLWriteSInt16Box(XLStream* s, int16_t a, int16_t b, int16_t c, int16_t d) { XLWriteBox(s, a, b, c, d); }
inline void XLWriteSInt32Box(XLStream* s, int32_t a, int32_t b, int32_t c, int32_t d) { XLWriteBox(s, a, b, c, d); }
inline void XLWriteReal32Box(XLStream* s, float a, float b, float c, float d) { XLWriteBox(s, a, b, c, d); }
inline void XLWriteUByteArray(XLStream* s, const uint8_t* v, uint32_t n) { XLWriteArray(s, v, n); }
inline void XLWriteUInt16Array(XLStream* s, const uint16_t* v, uint32_t n) { XLWriteArray(s, v, n); }
inline void XLWriteUInt32Array(XLStream* s, const uint32_t* v, uint32_t n) { XLWriteArray(s, v, n); }
inline void XLWriteSInt16Array(XLStream* s, const int16_t* v, uint32_t n) { XLWriteArray(s, v, n); }
inline void XLWriteSInt32Array(XLStream* s, const int32_t* v, uint32_t n) { XLWriteArray(s, v, n); }
inline void XLWriteReal32Array(XLStream* s, const float* v, uint32_t n) { XLWriteArray(s, v, n); }
// A ubyte array of the low bytes of 16-bit values.
void XLWriteUInt16AsUByteArray(XLStream* stream, const uint16_t* values, uint32_t count);
void XLWriteSInt16AsUByteArray(XLStream* stream, const int16_t* values, uint32_t count);

// 0xF8 and the id when the attribute table defines it, else kXLAttributeUndefined.
void XLWriteAttribute(XLStream* stream, uint32_t id);
// One attribute: its tagged value, then its id.
template <class T>
void XLWriteScalarAttribute(XLStream* stream, T value, uint8_t id) {
  XLWriteScalar(stream, value);
  XLWriteAttribute(stream, id);
}
// The operator byte when the operator table defines it, else kXLOperatorUndefined.
void XLWriteOperator(XLStream* stream, uint32_t number);

// Embedded data: 0xFB and one byte below 256, else 0xFA and 32 bits.
void XLWriteDataLength(XLStream* stream, uint32_t length);
void XLWriteLongDataLength(XLStream* stream, uint32_t length);
// Embedded blocks: 0xFA, the 32-bit byte length, the data. A block whose byte length
// does not fit 32 bits records kXLValueOutOfRange.
void XLWriteEmbeddedBytes(XLStream* stream, const uint8_t* data, uint32_t count);
void XLWriteEmbeddedUInt16(XLStream* stream, const uint16_t* data, uint32_t count);
void XLWriteEmbeddedUInt16BE(XLStream* stream, const uint16_t* data, uint32_t count);
void XLWriteEmbeddedUInt32(XLStream* stream, const uint32_t* data, uint32_t count);
void XLWriteEmbeddedUInt32BE(XLStream* stream, const uint32_t* data, uint32_t count);
void XLWriteEmbeddedReal32(XLStream* stream, const float* data, uint32_t count);
void XLWriteEmbeddedReal32BE(XLStream* stream, const float* data, uint32_t count);

// Raw writers (no tag), used inside embedded data. Every block writer goes out in chunks
// the buffer can take, whatever the count.
void XLWriteByte(XLStream* stream, uint8_t value);
void XLWriteWord(XLStream* stream, uint16_t value);
void XLWriteWordBE(XLStream* stream, uint16_t value);
void XLWriteLong(XLStream* stream, uint32_t value);
void XLWriteLongBE(XLStream* stream, uint32_t value);
void XLWriteReal(XLStream* stream, float value);
void XLWriteRealBE(XLStream* stream, float value);
void XLWriteBytes(XLStream* stream, const uint8_t* data, uint32_t count);
void XLWriteData(XLStream* stream, const uint8_t* data, uint32_t count);
void XLWriteLowBytes(XLStream* stream, const uint16_t* values, uint32_t count);
void XLWriteWords(XLStream* stream, const uint16_t* values, uint32_t count);
void XLWriteWordsBE(XLStream* stream, const uint16_t* values, uint32_t count);
void XLWriteLongs(XLStream* stream, const uint32_t* values, uint32_t count);
void XLWriteLongsBE(XLStream* stream, const uint32_t* values, uint32_t count);
void XLWriteReals(XLStream* stream, const float* values, uint32_t count);
void XLWriteRealsBE(XLStream* stream, const float* values, uint32_t count);
