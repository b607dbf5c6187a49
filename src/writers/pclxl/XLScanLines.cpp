/*
 * Writes ScanLineRel data either line by line or gathered in an XLScanBatch. XLResetScanBatch
 * prepares the batch, XLAddScanLine stores lines as word records, and XLFlushScanBatch replays
 * them under one operator. The batch needs a final flush, or its last lines never reach the
 * stream. The byte count is kept while lines are added, because the data length precedes the data.
 */
#include "writers/pclxl/XLScanLines.h"

#include <algorithm>

#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/XLTables.h"

namespace {

constexpr uint8_t kDataLead = 3;
constexpr uint8_t kByteValues = 0;
constexpr uint8_t kWordValues = 2;
constexpr uint32_t kMinimumCapacity = 10;
constexpr uint32_t kRecordHeadWords = 4;
constexpr uint32_t kRecordHeadBytes = 7;

bool ValuesAreBytes(const uint16_t* x, uint32_t count) {
  return std::all_of(x, x + count, [](uint16_t v) { return v <= 255; });
}

void WriteLineHead(XLStream* s, uint16_t a, uint16_t b, uint16_t pairCount, uint8_t type) {
  // The second argument goes out before the first, and the batch records store them in that same
  // order.
  XLWriteWord(s, b);
  XLWriteWord(s, a);
  XLWriteWord(s, pairCount);
  XLWriteByte(s, type);
}

void WriteValues(XLStream* s, const uint16_t* x, uint32_t count, uint8_t type) {
  if (type == kByteValues) XLWriteLowBytes(s, x, count);
  else XLWriteWords(s, x, count);
}

uint32_t LineBytes(uint32_t pairCount, uint8_t type) {
  // The head is three words and the type byte, 7 bytes. Three pairs make 13 bytes in all as bytes
  // and 19 as words.
  return kRecordHeadBytes + (type == kByteValues ? 2 : 4) * pairCount;
}

}  // namespace

// Writes only the head, but the length already covers the values: for 2 pairs it declares 16 bytes
// and writes 8. The caller must follow with exactly 2 * pairCount words.
void XLScanLineRel(XLStream* s, uint16_t a, uint16_t b, uint16_t pairCount) {
  XLWriteOperator(s, xl::kScanLineRel);
  XLWriteDataLength(s, 1 + LineBytes(pairCount, kWordValues));
  XLWriteByte(s, kDataLead);
  WriteLineHead(s, a, b, pairCount, kWordValues);
}

void XLScanLineRelData(XLStream* s, uint16_t a, uint16_t b, const uint16_t* x, uint16_t pairCount) {
  const uint32_t count = 2u * pairCount;
  const uint8_t type = ValuesAreBytes(x, count) ? kByteValues : kWordValues;
  XLWriteOperator(s, xl::kScanLineRel);
  XLWriteDataLength(s, 1 + LineBytes(pairCount, type));
  XLWriteByte(s, kDataLead);
  WriteLineHead(s, a, b, pairCount, type);
  WriteValues(s, x, count, type);
}

void XLResetScanBatch(XLStream*, XLScanBatch& batch, uint32_t capacity) {
  // Capacity is in words. Below the minimum it becomes 0, which turns batching off and sends every
  // line out on its own.
  batch.capacity = capacity < kMinimumCapacity ? 0 : capacity;
  batch.writeIndex = kXLScanBatchHeaderWords;
  // Starts at 1 for the lead byte that comes before the first line.
  batch.pendingLength = 1;
  batch.lineCount = 0;
  batch.words.assign(batch.capacity, 0);
}

void XLAddScanLine(XLStream* s, uint16_t a, uint16_t b, const uint16_t* x, uint16_t pairCount, XLScanBatch& batch) {
  const uint32_t count = 2u * pairCount;
  const uint32_t needed = count + kRecordHeadWords;
  // The first test keeps the unsigned subtraction from wrapping.
  const auto fits = [&] { return batch.capacity > batch.writeIndex && needed < batch.capacity - batch.writeIndex; };
  // Flushing before the line is written alone also keeps the lines in order. If it still does not
  // fit an emptied batch, it bypasses the batch.
  if (!fits()) XLFlushScanBatch(s, batch);
  if (!fits()) {
    XLBeginScan(s);
    XLScanLineRelData(s, a, b, x, pairCount);
    XLEndScan(s);
    return;
  }
  const uint8_t type = ValuesAreBytes(x, count) ? kByteValues : kWordValues;
  uint16_t* record = batch.words.data() + batch.writeIndex;
  record[0] = b;
  record[1] = a;
  record[2] = pairCount;
  record[3] = type;
  std::copy(x, x + count, record + kRecordHeadWords);
  batch.writeIndex += needed;
  batch.pendingLength += LineBytes(pairCount, type);
  ++batch.lineCount;
}

void XLFlushScanBatch(XLStream* s, XLScanBatch& batch) {
  if (batch.capacity == 0 || batch.lineCount == 0) return;
  XLBeginScan(s);
  // A single line goes without the count attribute.
  if (batch.lineCount > 1) {
    XLWriteUInt16(s, static_cast<uint16_t>(std::min<uint32_t>(batch.lineCount, 0xFFFF)));
    XLWriteAttribute(s, xl::kNumberOfScanLines);
  }
  XLWriteOperator(s, xl::kScanLineRel);
  XLWriteDataLength(s, batch.pendingLength);
  XLWriteByte(s, kDataLead);
  for (uint32_t at = kXLScanBatchHeaderWords; at < batch.writeIndex;) {
    const uint16_t* record = batch.words.data() + at;
    const uint32_t count = 2u * record[2];
    const auto type = static_cast<uint8_t>(record[3]);
    WriteLineHead(s, record[1], record[0], record[2], type);
    WriteValues(s, record + kRecordHeadWords, count, type);
    // The step must match the size reserved in XLAddScanLine, whose records hold words even for
    // byte lines.
    at += kRecordHeadWords + count;
  }
  XLResetScanBatch(s, batch, batch.capacity);
  XLEndScan(s);
}
