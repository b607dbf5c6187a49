#pragma once

#include <cstdint>

#include "writers/pclxl/XLStream.h"

// The PCL 5 writer's output stream: the stream record and sink contract of the PCL XL
// stream library, managed through five routines of its own. Bytes are buffered and the
// sink receives whole buffers; once an error is recorded the stream takes nothing more.

// A stream of size bytes over the sink; null (with the error recorded in the discarded
// record) without a sink, with a size of 0 or when the buffer cannot be allocated.
[[nodiscard]] XLStreamPtr PclStreamCreate(int32_t size, XLStreamSink* sink, uint32_t userValue);
// Frees the stream without flushing it; the count of every byte it accepted.
uint32_t PclStreamDestroy(XLStreamPtr stream);
// Hands the buffered bytes (possibly none) to the sink and empties the stream.
void PclStreamFlush(XLStream* stream);
// Appends one byte, flushing a full buffer first.
void PclStreamPutByte(XLStream* stream, uint8_t byte);
// Appends count bytes, flushing as the buffer fills.
void PclStreamWrite(XLStream* stream, const uint8_t* data, uint32_t count);
