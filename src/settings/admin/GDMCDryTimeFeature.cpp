/*
 * Converts the drying time between the administrator's seconds and the stored code, using one step
 * table for both directions.
 */
#include "settings/admin/GDMCDryTimeFeature.h"

#include "settings/admin/DMCFeatureSpecs.h"

namespace {

struct DryTimeStep {
  int16_t seconds;
  int16_t code;
};

// Code 4 stands for 0 seconds, which the administrator cannot set.
constexpr DryTimeStep kSteps[] = {{-15, 1}, {-10, 2}, {-5, 3}, {0, 4}, {5, 5},
                                  {10, 6},  {15, 7},  {20, 8}, {25, 9}, {30, 10}};
constexpr int16_t kZeroSecondsCode = 4;

}  // namespace

GDMCDryTimeFeature::GDMCDryTimeFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kDryTime) {}

std::optional<int16_t> GDMCDryTimeFeature::ValueOfWord(std::u16string_view word) {
  const std::optional<int64_t> seconds = NumberOfWord(word);
  if (!seconds) return std::nullopt;
  for (const DryTimeStep& step : kSteps) {
    // The seconds must equal a step: "10" gives code 6, while "7" has no step and "0" is turned
    // away by its code.
    if (step.seconds == *seconds && step.code != kZeroSecondsCode) return step.code;
  }
  return std::nullopt;
}

std::vector<std::u16string> GDMCDryTimeFeature::WordsOfValue(int16_t value) {
  for (const DryTimeStep& step : kSteps) {
    if (step.code == value) return WordOfNumber(step.seconds);
  }
  // A code outside the table is exported as 0 seconds, just like code 4.
  return WordOfNumber(0);
}
