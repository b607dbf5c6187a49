#pragma once

#include "platform/windows/WindowTypes.h"

// The rows of the Finishing page's Document Options frame stacked from the frame's top:
// two-sided printing, Pages per Sheet with its borders and page order, and booklet
// printing. A hidden row gives its place to the rows below, the frame ends below the last
// row shown and the Print Quality frame follows it, so no empty band is left where a
// printer has no such row.
class DocumentOptionsLayout {
 public:
  // `accessory`: an output accessory is installed, which gives the two-sided row more room.
  static void Arrange(HWND page, bool accessory);
};
