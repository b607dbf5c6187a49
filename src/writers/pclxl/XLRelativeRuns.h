#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "writers/pclxl/XLStream.h"

// Relative path runs (LineRelPath, BezierRelPath): offsets from one point to the next,
// cut into runs of signed bytes where enough consecutive items are small (x and y within
// -127..127) and of signed 16-bit values elsewhere. An item is one point of a line or
// the three points of a Bezier segment.
struct XLOffset {
  int32_t x;
  int32_t y;
};

struct XLRunShape {
  uint8_t op;                 // LineRelPath or BezierRelPath
  uint32_t pointsPerItem;     // 1 or 3
  uint32_t smallItemsToByte;  // consecutive small items that start a byte run
};

// Writes the offsets (pointsPerItem per item) as runs. An item whose offset does not fit
// 16 bits cannot be written relatively: the runs before it are written, and
// `absolute(item)` draws it from its absolute points instead.
void XLWriteRelativeRuns(XLStream* s, const XLRunShape& shape, const std::vector<XLOffset>& offsets,
                         const std::function<void(size_t item)>& absolute);
