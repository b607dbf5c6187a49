#pragma once

#include "settings/admin/GDMCTableFeature.h"

// The drying time: the administrator writes seconds (-15 to 30 in steps of five), the
// settings keep a code; 0 seconds and any other number leave the setting alone.
class GDMCDryTimeFeature final : public GDMCTableFeature {
 public:
  explicit GDMCDryTimeFeature(GDMCLibrary& library);

 protected:
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  std::vector<std::u16string> WordsOfValue(int16_t value) override;
};
