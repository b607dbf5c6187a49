#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Scaling from large paper: on when the word is TRUE, off for any other word.
class GDMCScaleFromLargePaperFeature final : public GDMCTableFeature {
 public:
  explicit GDMCScaleFromLargePaperFeature(GDMCLibrary& library);

 protected:
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  std::vector<std::u16string> WordsOfValue(int16_t value) override;
};
