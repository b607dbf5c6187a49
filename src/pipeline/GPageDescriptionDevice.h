#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "pipeline/GPeripheral.h"

class GColorPaint;

// The base of the output writers: a peripheral that turns commands into a page
// description language. Each writer sets its pen and brush sources from colour paints
// and says which pass-through data it takes.
class GPageDescriptionDevice : public GPeripheral {
 public:
  GPageDescriptionDevice() = default;
  explicit GPageDescriptionDevice(const int32_t& id) : GPeripheral(id) {}
  GPageDescriptionDevice(const GPageDescriptionDevice& other) = default;

  // 1 when the device takes the data as pass-through data; the base takes none.
  virtual int32_t AcceptsPassThrough(const OLCString& data) const;
  virtual uint16_t SetPenColor(GColorPaint* paint) = 0;
  virtual uint16_t SetBrushColor(GColorPaint* paint) = 0;
};
