/*
 * Makes the table a plain switch both ways: a word without a row imports as 0 instead of being
 * refused, and a value such as 5 exports the word of 0.
 */
#include "settings/admin/GDMCScaleFromLargePaperFeature.h"

#include "settings/admin/DMCFeatureSpecs.h"

GDMCScaleFromLargePaperFeature::GDMCScaleFromLargePaperFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kScaleFromLargePaper) {}

std::optional<int16_t> GDMCScaleFromLargePaperFeature::ValueOfWord(std::u16string_view word) {
  return GDMCTableFeature::ValueOfWord(word).value_or(0);
}

std::vector<std::u16string> GDMCScaleFromLargePaperFeature::WordsOfValue(int16_t value) {
  return GDMCTableFeature::WordsOfValue(value == 1 ? 1 : 0);
}
