#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GRangeFeature.h"

// The driver work space (DriverWorkSpace) in hundredths of a megabyte, bounded by the
// device's work-space range, shown and typed as a decimal number with the user's decimal
// separator. A typed value outside the bounds becomes the work space used without a
// hard disk; spinning past one end wraps to the other.
class GDriverWorkSpaceFeature : public GRangeFeature {
 public:
  static constexpr uint16_t kLowestMinimum = 100;
  static constexpr int16_t kDefaultWithoutDisk = 414;

  explicit GDriverWorkSpaceFeature(GUIContext* context);

  // Also 1 when the hard disk changed, which sets the work space.
  int HasChanged() override;

  uint16_t Lowest() const { return minimum_; }
  uint16_t Highest() const { return maximum_; }
  // "4.14" for 414, with the user's separator.
  OLWString ValueText();
  // Takes typed text; nothing for empty text.
  void SetFromText(const OLCString& typed);
  // One spin step up (delta 1 or more) or down.
  void SpinStep(int delta);

 private:
  int16_t ValueWithoutDisk() const;

  uint16_t maximum_;
  uint16_t minimum_;
  uint16_t step_;
};
