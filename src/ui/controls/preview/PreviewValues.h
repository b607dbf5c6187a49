#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"

// The watermark as the preview draws it: the text with its font, and the angle mode and
// angle of the record.
struct PreviewWatermark {
  static constexpr int16_t kDiagonalMode = 1;

  bool present = false;
  OLWString text;
  OLWString face;
  int16_t charSet = 1;
  int16_t points = 0;
  int16_t style = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
  int16_t angleMode = 0;
  int16_t angle = 0;  // degrees, taken for every mode but the diagonal one
  uint16_t shadeStringId = 0;
  uint16_t colorStringId = 0;
};

// Everything the preview picture shows, read from the settings in one go. Sizes are in
// printer dots at the device resolution.
struct PreviewValues {
  int16_t pagesPerSheet = 1;
  int16_t pageOrder = 0;  // 0 right then down, 1 down then right, 2 left then down, 3 down then left
  bool borders = false;
  int16_t orientation = 0;  // 0, 90, 180 or 270
  bool grey = false;
  bool economy = false;
  bool negative = false;
  bool mirror = false;
  bool staple = false;
  bool binder = false;
  bool envelope = false;
  int16_t scale = 100;  // percent of normal size
  int16_t duplex = 0;   // 0 off, 1 long-edge marks, 2 top-edge marks
  bool firstPageOnly = false;
  bool fitToSize = false;
  bool scaleToFit = false;
  int16_t bookletChoice = 0;  // 0 off, 1 left binding, 2 right binding
  int16_t bookletSize = 0;    // the booklet's paper code, 0 without a booklet
  int16_t resolution = 600;
  // The paper at the document's orientation, the fit-to target and the booklet paper.
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
  int32_t bookletWidth = 0;
  int32_t bookletHeight = 0;
  // The larger of twice the shorter and once the longer side of Letter: every sheet the
  // picture shows fits within it, so the picture keeps its scale from paper to paper.
  int32_t largestExtent = 0;
  PreviewWatermark watermark;

  bool IsBooklet() const { return bookletSize != 0; }
  // Booklets on 11x17 and A3 print their pages at full size, two to a sheet.
  bool IsFullSizeBooklet() const { return bookletSize == 21 || bookletSize == 22; }
  bool IsLandscape() const { return orientation == 90 || orientation == 270; }
  // Pages per sheet as laid out: a booklet lays two pages on each side.
  int16_t LaidOutPages() const { return IsBooklet() ? int16_t{2} : pagesPerSheet; }
  // A booklet bound on the right orders its pages right to left.
  int16_t EffectivePageOrder() const {
    if (IsBooklet()) return bookletChoice == 2 ? int16_t{2} : int16_t{0};
    return pageOrder;
  }
  bool BindsOnRight() const { return EffectivePageOrder() == 2 || EffectivePageOrder() == 3; }
};
