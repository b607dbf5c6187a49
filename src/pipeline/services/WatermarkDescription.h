#pragma once

#include <cstdint>

#include "model/colour/GRGBColor.h"
#include "ol/strings/OLWString.h"

namespace pipeline {

// The document's watermark as the watermark filter hands it to the job driver: the text,
// the font it is drawn in (name, height in device units, negative for a character height,
// width, weight, style and character set), its colour and shade, where it stands relative
// to the page's centre and at which angle. The unnamed values keep their place in the
// record for the job driver; the filter sets them as noted.
struct WatermarkDescription {
  OLWString text;
  int32_t textLength = 0;
  OLWString fontName;
  int32_t height = 0;
  int32_t width = 0;
  int32_t charSet = 0;
  int32_t value4 = 4;  // set to 4
  int32_t zeroValues[3] = {0, 0, 0};
  int32_t weight = 400;  // 700 for bold
  int32_t italic = 0;
  int32_t underline = 0;
  int32_t strikeout = 0;
  int32_t unsetValue = 0;
  int16_t pointSize = 0;
  GRGBColor color;
  int16_t shade = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t unsetValues[2] = {0, 0};
  // 0 horizontal, 1 diagonal, 2 vertical, 3 top diagonal, 4 the custom angle.
  int32_t angleMode = 0;
  int32_t customAngle = 0;  // degrees
};

}  // namespace pipeline
