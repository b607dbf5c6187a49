#pragma once

#include <cstdint>
#include <vector>

#include "writers/pclxl/XLStream.h"

// Scan lines of the ScanLineRel operator. The embedded data starts with the byte 3; each
// line record is the 16-bit values b and a, the pair count, a type byte (0: the x values
// follow as bytes, 2: as 16-bit words) and the 2 x pair count x values.

// The operator and the data head of one line of type 2; the caller then writes the
// 2 x pair count x values with XLWriteWord.
void XLScanLineRel(XLStream* s, uint16_t a, uint16_t b, uint16_t pairCount);
// One complete line, as bytes when every x value is at most 255.
void XLScanLineRelData(XLStream* s, uint16_t a, uint16_t b, const uint16_t* x, uint16_t pairCount);

// Lines gathered so that one BeginScan ... EndScan carries many. Capacity counts 16-bit
// words of line records; the five words of bookkeeping the capacity also covers are kept
// as fields, so that no count can wrap.
struct XLScanBatch {
  uint32_t capacity = 0;  // 0: disabled, every line goes out on its own
  uint32_t writeIndex = 0;
  uint32_t pendingLength = 0;  // bytes of embedded data the pending lines make
  uint32_t lineCount = 0;
  std::vector<uint16_t> words;
};
constexpr uint32_t kXLScanBatchHeaderWords = 5;

// A capacity below 10 disables the batch.
void XLResetScanBatch(XLStream* s, XLScanBatch& batch, uint32_t capacity);
// Appends the line, flushing the batch first when it does not fit; a line that does not
// fit an empty batch goes out alone as BeginScan, the line, EndScan.
void XLAddScanLine(XLStream* s, uint16_t a, uint16_t b, const uint16_t* x, uint16_t pairCount, XLScanBatch& batch);
// BeginScan, [NumberOfScanLines], ScanLineRel with every pending line, EndScan; nothing
// when the batch is disabled or empty.
void XLFlushScanBatch(XLStream* s, XLScanBatch& batch);
