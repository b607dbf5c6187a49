#pragma once

#include <cstdint>
#include <memory>

#include "writers/fonts/GFontHandle.h"
#include "writers/postscript/fonts/GPSDownloadedFont.h"

class GPageDescriptionDevice;

// A counted reference to a GPSDownloadedFont. A handle made for a writer makes a fresh
// record owned by that writer; clones share the record.
class GPSFontHandle final : public GFontHandle {
 public:
  explicit GPSFontHandle(GPageDescriptionDevice& writer);
  explicit GPSFontHandle(GPSDownloadedFont& record);

  [[nodiscard]] std::unique_ptr<GPSFontHandle> Clone() const;
  void Free() const { PSFont().Free(); }

  GPSDownloadedFont& PSFont() const { return static_cast<GPSDownloadedFont&>(Font()); }
  int32_t State() const { return Font().State(); }
  uint32_t Number() const { return PSFont().Number(); }
  int32_t ResetNumbers() const { return PSFont().ResetNumbers(); }
  uint16_t UnitsPerEm() const { return PSFont().UnitsPerEm(); }
  void SetUnitsPerEm(uint16_t units) const { PSFont().SetUnitsPerEm(units); }
};
