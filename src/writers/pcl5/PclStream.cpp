/*
 * Each routine hands its arguments unchanged to the PCL XL stream library; destroying takes over
 * the caller's pointer, and a flush drops the library's result, so callers get no status from it.
 */
#include "writers/pcl5/PclStream.h"

#include <utility>

XLStreamPtr PclStreamCreate(int32_t size, XLStreamSink* sink, uint32_t userValue) {
  return XLCreateStream(size, sink, userValue);
}

uint32_t PclStreamDestroy(XLStreamPtr stream) { return XLDestroyStream(std::move(stream)); }

void PclStreamFlush(XLStream* stream) { static_cast<void>(XLFlushStream(stream)); }

void PclStreamPutByte(XLStream* stream, uint8_t byte) { XLWriteByte(stream, byte); }

void PclStreamWrite(XLStream* stream, const uint8_t* data, uint32_t count) { XLWriteBytes(stream, data, count); }
