#pragma once
// A page-description device for the font records' tests: it keeps the memory budget of
// the base and records the fonts it is asked to remove.

#include <string>
#include <vector>

#include "pipeline/peripherals/GPageDescriptionDevice.h"

namespace writers::fonts::test {

class RecordingDevice : public GPageDescriptionDevice {
 public:
  uint16_t RemoveFont(const OLCString& fontName) override {
    removed.emplace_back(fontName.Data());
    return 0;
  }
  uint16_t SetPenPaint(GPaint*) override { return 0; }
  uint16_t SetPenColor(GColorPaint*) override { return 0; }
  uint16_t SetBrushPaint(GPaint*) override { return 0; }
  uint16_t SetBrushColor(GColorPaint*) override { return 0; }

  std::vector<std::string> removed;
};

}  // namespace writers::fonts::test
