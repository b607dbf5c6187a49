/*
 * Holds an amount as a whole number of hundredths and converts it to and from the text of an edit
 * field. The constructor takes the bounds and the step from the range once, and both typed text
 * and spin steps are tested against these copies before SetValue writes the result. The setting is
 * a signed 16-bit number, but the amount is read back as unsigned, so values above 32767 keep
 * their size.
 */
#include "ui/controls/configure/GDriverWorkSpaceFeature.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/RegionalSettings.h"

namespace {

constexpr double kWorkSpaceHundredths = 100.0;

char WorkSpaceSeparator() {
  // Only the first character of the separator is used, and an empty one falls back to a point.
  const OLCString separator = paper::DecimalSeparator();
  return separator.Length() != 0 ? separator.Data()[0] : '.';
}

// The number at the start of the text ("%f"), or 0 when there is none.
double LeadingWorkSpaceNumber(std::string text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0.0;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped before the
  // call.
  if (text[start] == '+') ++start;
  double number = 0.0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), number);
  (void)end;
  return error == std::errc() ? number : 0.0;
}

}  // namespace

// A minimum of 0 is replaced by 100, and a step of 0 or less by 1, so that a spin always moves the
// value.
GDriverWorkSpaceFeature::GDriverWorkSpaceFeature(GUIContext* context)
    : GRangeFeature(context, attr::kDriverWorkSpace, attr::kDriverWorkSpaceSetting),
      maximum_(static_cast<uint16_t>(Maximum())),
      minimum_(Minimum() != 0 ? static_cast<uint16_t>(Minimum()) : kLowestMinimum),
      step_(Step() > 0 ? static_cast<uint16_t>(Step()) : 1) {}

int GDriverWorkSpaceFeature::HasChanged() {
  return GValueFeature::HasChanged() != 0 || Context()->SettingsView().HasChanged(attr::kPrinterHardDisk) != 0 ? 1 : 0;
}

int16_t GDriverWorkSpaceFeature::ValueWithoutDisk() const {
  int value = 0;
  return Context()->SettingsView().GetValue(attr::kConfigItem336, &value) != 0 ? static_cast<int16_t>(value)
                                                                              : kDefaultWithoutDisk;
}

OLWString GDriverWorkSpaceFeature::ValueText() {
  const auto value = static_cast<uint16_t>(GetValue());
  // The remainder is padded to two digits: 405 gives 4 and 05, not 4 and 5.
  char text[16];
  (void)std::snprintf(text, sizeof text, "%d%c%02d", value / 100, WorkSpaceSeparator(), value % 100);
  OLWString wide;
  (void)NarrowToWide(OLCString(text), wide);
  return wide;
}

// The value is range-checked while it is still a floating-point number, so no typed
// number, however large, negative or odd, is converted out of range.
void GDriverWorkSpaceFeature::SetFromText(const OLCString& typed) {
  if (typed.Length() == 0) return;
  std::string text(typed.Data(), typed.Length());
  if (const size_t separator = text.find(WorkSpaceSeparator()); separator != std::string::npos) text[separator] = '.';
  // Adding a half before truncating rounds to the nearest hundredth: 4.146 becomes 414.6, then
  // 415.1, then 415.
  const double whole = std::trunc(LeadingWorkSpaceNumber(text) * kWorkSpaceHundredths + 0.5);
  const bool inside = std::isfinite(whole) && whole >= minimum_ && whole <= maximum_;
  (void)SetValue(inside ? static_cast<int16_t>(whole) : ValueWithoutDisk());
}

void GDriverWorkSpaceFeature::SpinStep(int delta) {
  const int32_t current = static_cast<uint16_t>(GetValue());
  // Only the direction counts, not the size of delta. The sum is kept in 32 bits so that a result
  // below zero or above 65535 is still seen as out of range: with a minimum of 100 and a step of
  // 10, going down from 105 gives 95 and wraps to the maximum.
  int32_t next = delta >= 1 ? current + step_ : current - step_;
  if (next < minimum_) {
    next = maximum_;
  } else if (next > maximum_) {
    next = minimum_;
  }
  (void)SetValue(static_cast<int16_t>(next));
}
