/*
 * Stores the paper size together with the settings that depend on it, and words its dimensions for
 * display. A size outside the custom limits is printed by fitting it to another size, so SetValue
 * saves the earlier target and fit choices, sets new ones, and puts the old ones back when a size
 * within the limits is chosen. GetSizeText looks up the paper on the device and turns its dots
 * into inches or millimetres.
 */
#include "ui/controls/paper/GPaperSizeFeature.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/SimpleLayout.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GMedia.h"
#include "model/values/GCapabilities.h"
#include "model/values/TextConversion.h"
#include "platform/system/MessageBox.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/RegionalSettings.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/utilities/MessageBoxes.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

constexpr int16_t kMediaTypeFirstOn = 1;
constexpr uint16_t kNeedsOneUpMessage = 11014;
constexpr uint16_t kForYourInformationCaption = 11909;
constexpr uint16_t kByText = 11020;
constexpr uint16_t kMillimetresText = 11021;
constexpr uint16_t kInchesText = 11022;
constexpr int16_t kInchesUnit = 1;
constexpr int16_t kMillimetresUnit = 2;

// Hundredths printed, then trailing zeros and a trailing point dropped.
std::string InchesText(double value) {
  char buffer[32];
  // 8.5 gives "8.50" and then "8.5"; 11 gives "11.00", then "11." and last "11".
  std::snprintf(buffer, sizeof buffer, "%1.2lf", value);
  std::string text(buffer);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Rounded to the nearest millimetre, halves up as the first decimal shows them.
std::string MillimetresText(double inches) {
  const double millimetres = inches * 25.4;
  // Only the first decimal decides: 8.5 inches are 215.9 mm and give 216, while 11 inches are
  // 279.4 mm and give 279.
  const auto tenths = static_cast<long>(std::floor(millimetres * 10));
  const long whole = tenths / 10 + (tenths % 10 >= 5 ? 1 : 0);
  return std::to_string(whole);
}

std::string WithSeparator(std::string number, const OLCString& separator) {
  // Whole millimetres have no point and pass through unchanged.
  const size_t point = number.find('.');
  if (point != std::string::npos) number.replace(point, 1, separator.Data());
  return number;
}

OLWString WideNumber(const std::string& text) {
  OLWString wide;
  (void)NarrowToWide(OLCString(text.c_str()), wide);
  return wide;
}

}  // namespace

GPaperSizeFeature::GPaperSizeFeature(GUIContext* context) : GValueFeature(context, attr::kPaperSize) {}

// A setting that does not exist yields the fallback. SetValue passes the wanted value as the
// fallback, so a missing setting never counts as a layout change.
int16_t GPaperSizeFeature::ValueOr(int32_t id, int16_t fallback) {
  int value = 0;
  return Context()->SettingsView().GetValue(id, &value) != 0 ? static_cast<int16_t>(value) : fallback;
}

int16_t GPaperSizeFeature::GetState() {
  int tab = 0;
  (void)Context()->StateView().GetValue(rules::kPaperTabPage, &tab);
  // The size can be edited only on the first tab. On the other two it is hidden or disabled,
  // depending on the setting below.
  if (tab != 1 && tab != 2) return kAvailable;
  return GetSettingValue(attr::kMediaTypeFirst) == kMediaTypeFirstOn ? kHidden : kDisabled;
}

// Orientation and units count too, because the size text depends on them.
int GPaperSizeFeature::HasChanged() {
  GAttributeView settings = Context()->SettingsView();
  return settings.HasChanged(attr::kPaperSize) | settings.HasChanged(attr::kOrientation) |
         settings.HasChanged(attr::kMeasurementUnits) | settings.HasChanged(attr::kUseDiffFirstPageChoice);
}

bool GPaperSizeFeature::IsOutsideCustomLimits(int16_t code) { return ui::IsOutsideCustomLimits(*Context(), code) != 0; }

void GPaperSizeFeature::SetPaperSize(int16_t code) { (void)Context()->SettingsView().SetValue(attr::kPaperSize, code); }

bool GPaperSizeFeature::AskToResetLayout() {
  return ShowMessageBox(Context()->OwnerWindow(), ResString(kNeedsOneUpMessage), ResString(kForYourInformationCaption),
                        MB_ICONWARNING | MB_OKCANCEL) == IDOK;
}

// Picks the size that an out-of-limits paper is fitted to. A custom paper is first matched to a
// standard code; a code without a case of its own gets the locale's default paper.
int16_t GPaperSizeFeature::TargetSizeFor(int16_t code) {
  int16_t mapped = code;
  ui::MatchCustomPaperToStandard(mapped, *Context());
  switch (mapped) {
    case 21:
    case 62: return 1;
    case 22:
    case 39:
    case 65:
    case 66: return 23;
    case 31: return 21;
    case 64: return 22;
    case 44: {
      // The lookup replaces 43 by the id of a custom paper for that size; if it answers 0, the
      // plain code 43 is used.
      int16_t named = 43;
      ui::CustomPaperIdForNamedSize(named, *Context());
      return named != 0 ? named : int16_t{43};
    }
    default: return Context()->GetDefaultMediaForLocale();
  }
}

// Code 0 leaves the fitted size: the current target becomes the paper size and the saved fit
// choice returns. Any other new code is stored as the size and turns booklet printing off. The
// result is 0 when the user declines the layout reset, and 1 for a new size or for one already
// set.
int GPaperSizeFeature::SetValue(int16_t code) {
  GAttributeView settings = Context()->SettingsView();
  if (code == 0) {
    savedTarget_ = GetSettingValue(attr::kTargetSizeChoice);
    (void)settings.SetValue(attr::kPaperSize, savedTarget_);
    return settings.SetValue(attr::kFitToOtherSizeChoice, savedFit_);
  }
  const int16_t current = GetValue();
  if (code == current) return 1;
  const bool outside = IsOutsideCustomLimits(code);
  // Gives the saved target a first value, so that there is something to restore even if nothing
  // was saved before.
  if (savedTarget_ == 0 && !outside) savedTarget_ = code;
  if (outside) {
    if (!IsOutsideCustomLimits(0)) {
      // Has to be read before the writes below replace both choices.
      savedTarget_ = GetSettingValue(attr::kTargetSizeChoice);
      savedFit_ = GetSettingValue(attr::kFitToOtherSizeChoice);
    }
    const std::vector<SimpleLayout::Setting> simple = SimpleLayout::Settings(dynamic_cast<const GCapabilities*>(
        Context()->DeviceView().FindAttribute(attr::kLayoutCapabilities, GCapabilities::kClassId)));
    // Asks the user only if some setting really differs from the simple layout's value.
    const bool layoutChanges = std::any_of(simple.begin(), simple.end(), [this](const SimpleLayout::Setting& setting) {
      return ValueOr(setting.id, setting.value) != setting.value;
    });
    if (layoutChanges) {
      if (!AskToResetLayout()) {
        // The changes are undone and the function leaves before the new size or target is written.
        Context()->UndoChanges();
        return 0;
      }
      for (const SimpleLayout::Setting& setting : simple) (void)settings.SetValue(setting.id, setting.value);
    }
    (void)settings.SetValue(attr::kFitToOtherSizeChoice, 1);
    (void)settings.SetValue(attr::kTargetSizeChoice, TargetSizeFor(code));
  } else if (IsOutsideCustomLimits(0)) {
    (void)settings.SetValue(attr::kTargetSizeChoice, savedTarget_);
    (void)settings.SetValue(attr::kFitToOtherSizeChoice, savedFit_);
  }
  (void)settings.SetValue(attr::kPaperSize, code);
  (void)settings.SetValue(attr::kBookletPrintingChoice, 0);
  return 1;
}

void GPaperSizeFeature::ToggleUnits() {
  int16_t units = GetSettingValue(attr::kMeasurementUnits);
  // A unit of 0 means none was chosen, so the regional one is what the user sees and the toggle
  // starts from it: with inches in effect, 2 is stored.
  if (units == 0) units = paper::MeasuresInInches() ? kInchesUnit : kMillimetresUnit;
  (void)Context()->SettingsView().SetValue(attr::kMeasurementUnits,
                                           units == kInchesUnit ? kMillimetresUnit : kInchesUnit);
}

// With flag 0 the text describes the chosen paper. Otherwise it describes the size after layout:
// the fit target if fitting is on, else the booklet's target size. The text stays empty when the
// device has no usable entry for the paper.
void GPaperSizeFeature::GetSizeText(OLWString& text, int flag) {
  text = OLWString();
  int16_t code = GetValue();
  int16_t orientation = GetSettingValue(attr::kOrientation);
  if (flag != 0 && GetSettingValue(attr::kFitToOtherSizeChoice) == 1) {
    code = GetSettingValue(attr::kTargetSizeChoice);
  } else if (flag != 0 && GetSettingValue(attr::kBookletPrintingChoice) != 0) {
    code = GetSettingValue(attr::kBookletTargetSize);
    // A booklet turns the sheet: 0 and 180 become 90, and the others become 0.
    orientation = orientation == 0 || orientation == 180 ? int16_t{90} : int16_t{0};
  }
  const int16_t resolution =
      std::min(GetSettingValue(attr::kResolutionX), GetSettingValue(attr::kResolutionY));
  const GAttributeView device = Context()->DeviceView();
  const GMedia* media = device.GetMedia(code, orientation, resolution);
  // A device that lists its papers only upright: the sides are put in order below.
  if (media == nullptr && orientation != 0) media = device.GetMedia(code, 0, resolution);
  // Also keeps the divisions below from dividing by zero.
  if (media == nullptr || media->XResolution() == 0 || media->YResolution() == 0) return;
  // Dots divided by dots per inch give inches: 5100 at 600 is 8.5.
  const double width = static_cast<double>(media->Size().x) / media->XResolution();
  const double height = static_cast<double>(media->Size().y) / media->YResolution();
  const bool upright = orientation == 0 || orientation == 180;
  // The sides are ordered by orientation and not as the device lists them: 8.5 by 11 stays so
  // upright, and becomes 11 by 8.5 when turned.
  double first = upright ? std::min(width, height) : std::max(width, height);
  double second = upright ? std::max(width, height) : std::min(width, height);
  const int16_t pagesPerSheet = GetSettingValue(attr::kNUpChoice);
  // Two or six pages per sheet turn the layout, so the sides trade places once more.
  if (flag != 0 && (pagesPerSheet == 2 || pagesPerSheet == 6)) std::swap(first, second);
  int16_t units = GetSettingValue(attr::kMeasurementUnits);
  if (units == 0) units = paper::MeasuresInInches() ? kInchesUnit : kMillimetresUnit;
  const bool inches = units == kInchesUnit;
  const OLCString separator = paper::DecimalSeparator();
  auto number = [&](double value) {
    return WideNumber(WithSeparator(inches ? InchesText(value) : MillimetresText(value), separator));
  };
  text = number(first) + ResString(kByText) + number(second) + ResString(inches ? kInchesText : kMillimetresText);
}

int32_t GPaperSizeFeature::EnumPaperSizes(GDriver::FormCallback callback, void* userData) {
  // The last argument is 1 when scaling from large paper is 0, and 0 otherwise.
  return Context()->EnumMediaNames(callback, userData, GetSettingValue(attr::kScaleFromLargePaper) == 0 ? 1 : 0);
}
