#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/gdi/GdiTypes.h"

// What the UI driver object draws at the end of a page: the chosen watermark record turned
// into the text, font and colour the GDI takes. Fields follow the order in which a record
// is loaded into it.
struct WatermarkDrawingRecord {
  OLWString text;
  uint32_t length = 0;
  LOGFONTW font{};
  // Points.
  int32_t size = 0;
  COLORREF color = 0;
  int32_t shade = 0;
  // Kept from the record; drawing centres the text on the page instead.
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // Where the text starts, worked out at each drawing.
  int32_t x = 0;
  int32_t y = 0;
  // 0 horizontal, 1 diagonal, 2 vertical, 3 top diagonal, 4 custom.
  int32_t angleMode = 0;
  // Degrees, for angle mode 4.
  int32_t customAngle = 0;
};
