#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GValueFeature.h"

// The printer's total memory (Memory) in megabytes, typed or spun within spin settings:
// {0, minimum, maximum, step} a range, {1, count, values...} a list of at most 20 sizes
// (the typed size becomes the largest listed one not above it), anything else 16 to 384
// in steps of 1.
class GTotalMemoryFeature : public GValueFeature {
 public:
  static constexpr size_t kMaxListedSizes = 20;

  GTotalMemoryFeature(GUIContext* context, std::initializer_list<int16_t> spinSettings);

  int16_t Lowest() const { return minimum_; }
  int16_t Highest() const { return maximum_; }
  OLWString ValueText();
  // Takes typed text (at most 7 characters); a leading "-" reads as 0.
  void SetFromText(const OLCString& typed);
  // One spin step up (positive delta) or down; a list moves between its sizes and stops
  // at its ends.
  void SpinStep(int delta);

 private:
  void TakeRange(int16_t minimum, int16_t maximum, int16_t step);
  int16_t Fit(int32_t megabytes) const;
  int16_t ListedStep(int16_t value, bool up) const;

  bool listed_ = false;
  std::vector<int16_t> sizes_;
  int16_t minimum_ = 16;
  int16_t maximum_ = 384;
  int16_t step_ = 1;
};
