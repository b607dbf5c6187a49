#pragma once

#include <cstdint>

#include "settings/admin/GDMCTableFeature.h"

// A feature whose word is a decimal number. The number is range-checked as written, before
// it is narrowed to the attribute's 16 bits, so that a number beyond the range is refused
// rather than wrapped onto an accepted value. Export writes the value as decimal text.
class GDMCNumberFeature : public GDMCTableFeature {
 public:
  GDMCNumberFeature(GDMCLibrary& library, const DMCFeatureSpec& spec, int32_t minimum, int32_t maximum)
      : GDMCTableFeature(library, spec), minimum_(minimum), maximum_(maximum) {}

 protected:
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  std::vector<std::u16string> WordsOfValue(int16_t value) override;

 private:
  int32_t minimum_;
  int32_t maximum_;
};

// The number features, each its own class of one description and range.
template <const DMCFeatureSpec& Description, int32_t Minimum, int32_t Maximum>
class GDMCSpecNumberFeature final : public GDMCNumberFeature {
 public:
  explicit GDMCSpecNumberFeature(GDMCLibrary& library) : GDMCNumberFeature(library, Description, Minimum, Maximum) {}
};
