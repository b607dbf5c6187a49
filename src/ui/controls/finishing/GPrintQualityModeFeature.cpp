/*
 * Links the print quality presets to the current settings through one table, kRows, which pairs
 * each preset attribute with the setting it stands for. ApplyPreset copies a preset into the
 * settings, SaveCustomPreset copies the settings into the custom preset, and Matches compares the
 * two, each under its own condition column. GetMode looks up no stored mode: it derives the answer
 * by comparing, so the mode follows the settings. The Best and Normal presets come from the
 * device, the custom one from the settings.
 */
#include "ui/controls/finishing/GPrintQualityModeFeature.h"

#include <algorithm>
#include <iterator>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "ui/context/GUIContext.h"

namespace {

// When a row of the preset table takes part.
enum class When {
  kNever,
  kAlways,
  kPSOptions,  // the device's presets carry the PostScript options
  kLevels,     // the settings hold the quality level choice
  kHolds,      // the device holds the condition's id
};

// The id in held is looked at for kHolds alone; the other conditions leave it 0.
struct Condition {
  When when;
  int32_t held;
};

constexpr Condition kAlways{When::kAlways, 0};
constexpr Condition kNever{When::kNever, 0};
constexpr Condition kPS{When::kPSOptions, 0};
constexpr Condition kLevels{When::kLevels, 0};
constexpr Condition Holds(int32_t id) { return {When::kHolds, id}; }

// One pairing with a condition for each use, and these may differ: the quality choice row is
// applied and compared but not saved, and the kPresetItem704 row is neither applied nor saved,
// only compared. A new row reaches ApplyPreset, SaveCustomPreset, Matches and HasChanged at once,
// as far as its conditions allow.
struct PresetRow {
  int32_t preset;
  int32_t setting;
  Condition apply;
  Condition save;
  Condition compare;
  Condition read;  // when the current setting is read for a comparison (else it counts as 0)
};

// The preset attributes and the settings they stand for.
constexpr PresetRow kRows[] = {
    {attr::kPresetRetChoice, attr::kRetChoice, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetPatternScaling, attr::kPatternScalingChoice, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetEdgeToEdge, attr::kEdgeToEdge, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetMetChoice, attr::kMetChoice, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetRasterization, attr::kRasterizationChoice, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetTTAsBitmap, attr::kTTAsBitmapSetting, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetPSOption1, attr::kPSOption1, kPS, kPS, kPS, kPS},
    {attr::kPresetPSOption2, attr::kPSOption2, kPS, kPS, kPS, kPS},
    {attr::kPresetPSOption3, attr::kPSOption3, kPS, kPS, kPS, kPS},
    {attr::kPresetTextAsBlack, attr::kTextAsBlack, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetPrintOnBackSide, attr::kPrintOnBackSide, Holds(attr::kPresetPrintOnBackSide),
     Holds(attr::kPrintOnBackSide), Holds(attr::kPresetPrintOnBackSide), Holds(attr::kPrintOnBackSide)},
    {attr::kPresetRasterCompression, attr::kRasterCompression, Holds(attr::kPresetRasterCompression),
     Holds(attr::kRasterCompression), Holds(attr::kPresetRasterCompression), Holds(attr::kRasterCompression)},
    {attr::kPresetCleaning, attr::kCleaning, Holds(attr::kCleaning), Holds(attr::kCleaning), Holds(attr::kPresetCleaning),
     Holds(attr::kCleaning)},
    {attr::kPresetGlossPrintFinish, attr::kGlossPrintFinish, Holds(attr::kPresetGlossPrintFinish),
     Holds(attr::kPresetGlossPrintFinish), Holds(attr::kPresetGlossPrintFinish), Holds(attr::kPresetGlossPrintFinish)},
    {attr::kPresetItem704, attr::kCleaningSupported, kNever, kNever, Holds(attr::kPresetItem704),
     Holds(attr::kCleaningSupported)},
    {attr::kPresetQualityChoice, attr::kQualityPresetChoice, kLevels, kNever, kLevels, kLevels},
    {attr::kPresetResolutionX, attr::kResolutionX, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetResolutionY, attr::kResolutionY, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetBitsPerPixel, attr::kBitsPerPixel, kAlways, kAlways, kAlways, kAlways},
    {attr::kPresetResolutionLevel, attr::kResolutionLevel, kLevels, kLevels, kLevels, kLevels},
};

// The settings the presets cover whose change asks the page to show the mode again.
constexpr int32_t kAlwaysWatched[] = {attr::kResolutionX,          attr::kResolutionY, attr::kBitsPerPixel,
                                      attr::kMetChoice,            attr::kRasterizationChoice, attr::kRetChoice,
                                      attr::kPatternScalingChoice, attr::kEdgeToEdge,  attr::kTTAsBitmapSetting,
                                      attr::kTextAsBlack};

// As the current setting, this value agrees with whatever the preset holds.
constexpr int16_t kAnyEdgeToEdge = -1;

// The settings' resolution values live inside Resolution; the presets' inside their
// own PresetResolution, which a search of the preset finds.
bool InResolution(int32_t settingId) {
  return settingId == attr::kResolutionX || settingId == attr::kResolutionY || settingId == attr::kBitsPerPixel ||
         settingId == attr::kResolutionLevel;
}

// Any positive value counts as 4, so 1 and 4 compare equal, while 0 and negative values stay as
// they are. It serves the comparison only; stored values are not changed.
int16_t NormalisedRet(int16_t value) { return value > 0 ? int16_t{4} : value; }

// A writable view of the settings where the setting lives.
GAttributeView SettingView(GUIContext& context, int32_t settingId) {
  // Each call starts from the settings view again, so entering Resolution for one row does not
  // carry over to the next.
  GAttributeView view = context.SettingsView();
  if (InResolution(settingId)) (void)view.EnterComposite(attr::kResolution);
  return view;
}

// Decides whether a row takes part. The device is asked at each Hold, while the levels flag is
// passed in by the feature.
class Conditions {
 public:
  Conditions(GUIContext& context, bool levels) : device_(context.DeviceView()), levels_(levels) {}
  bool Hold(const Condition& condition) const {
    switch (condition.when) {
      case When::kNever: return false;
      case When::kAlways: return true;
      case When::kPSOptions:
        return AttributeAccess::ValueOr(device_.Composite(), attr::kPresetHasPSOptions, 0) != 0;
      case When::kLevels: return levels_;
      case When::kHolds: return device_.Exists(condition.held) != 0;
    }
    return false;
  }

 private:
  GAttributeView device_;
  bool levels_;
};

}  // namespace

// The quality level choice is looked up once, here; the rows marked kLevels depend on the result.
GPrintQualityModeFeature::GPrintQualityModeFeature(GUIContext* context)
    : GFeature(context), levels_(context->SettingsView().Exists(attr::kQualityPresetChoice) != 0) {}

// A mode other than Best or Normal gets the custom preset. The result can be null, so callers test
// it first.
MPersistentObject* GPrintQualityModeFeature::Preset(int16_t mode) const {
  if (mode == kBest) return Context()->DeviceView().FindComposite(attr::kBestQualityPreset);
  if (mode == kNormal) return Context()->DeviceView().FindComposite(attr::kNormalQualityPreset);
  return Context()->SettingsView().FindComposite(attr::kCustomQualityPreset);
}

void GPrintQualityModeFeature::ApplyPreset(int16_t mode) {
  MPersistentObject* preset = Preset(mode);
  if (preset == nullptr) return;
  const Conditions conditions(*Context(), levels_);
  for (const PresetRow& row : kRows) {
    // A preset may lack an attribute although the condition holds; skipping the row keeps the
    // current setting instead of writing 0 over it.
    if (!conditions.Hold(row.apply) || preset->FindById(row.preset) == nullptr) continue;
    (void)SettingView(*Context(), row.setting).SetValue(row.setting, AttributeAccess::ValueOr(preset, row.preset, 0));
  }
}

void GPrintQualityModeFeature::SaveCustomPreset() {
  GAttributeView custom = Context()->SettingsView();
  // Without a custom preset in the settings there is nowhere to save, and nothing is changed.
  if (custom.EnterComposite(attr::kCustomQualityPreset) == 0) return;
  const Conditions conditions(*Context(), levels_);
  for (const PresetRow& row : kRows) {
    if (!conditions.Hold(row.save)) continue;
    int value = 0;
    // A setting that cannot be read leaves the value already in the preset.
    if (SettingView(*Context(), row.setting).GetValue(row.setting, &value) == 0) continue;
    (void)custom.SetValue(row.preset, static_cast<int16_t>(value));
  }
}

bool GPrintQualityModeFeature::Matches(MPersistentObject& preset) const {
  const Conditions conditions(*Context(), levels_);
  return std::all_of(std::begin(kRows), std::end(kRows), [&](const PresetRow& row) {
    // A row that is not compared counts as agreeing, so it cannot rule a preset out.
    if (!conditions.Hold(row.compare)) return true;
    int current = 0;
    // A setting that is not read stays 0. If the device holds kPresetPrintOnBackSide but not
    // kPrintOnBackSide, the row agrees with a preset value of 0 and fails with 1.
    if (conditions.Hold(row.read)) (void)SettingView(*Context(), row.setting).GetValue(row.setting, &current);
    int16_t mine = static_cast<int16_t>(current);
    int16_t theirs = AttributeAccess::ValueOr(&preset, row.preset, 0);
    if (row.setting == attr::kEdgeToEdge && mine == kAnyEdgeToEdge) return true;
    if (row.setting == attr::kRetChoice) {
      mine = NormalisedRet(mine);
      theirs = NormalisedRet(theirs);
    }
    return mine == theirs;
  });
}

int16_t GPrintQualityModeFeature::GetMode() {
  // Best is tried first, so settings that match both presets report Best. The custom preset is not
  // compared: whatever matches neither is custom.
  for (int16_t mode : {kBest, kNormal}) {
    MPersistentObject* preset = Preset(mode);
    if (preset != nullptr && Matches(*preset)) return mode;
  }
  return kCustom;
}

int GPrintQualityModeFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  auto changed = [&](int32_t id) { return settings.HasChanged(id) != 0; };
  // These are the settings of the rows read under kAlways, so a change among them answers before
  // the conditions are needed. The loop below adds the rows whose read condition depends on the
  // device or on levels_.
  if (std::any_of(std::begin(kAlwaysWatched), std::end(kAlwaysWatched), changed)) return 1;
  const Conditions conditions(*Context(), levels_);
  for (const PresetRow& row : kRows) {
    if (conditions.Hold(row.read) && changed(row.setting)) return 1;
  }
  return 0;
}

// ApplyPreset and SaveCustomPreset do not consult this value; they act whatever it holds.
int16_t GPrintQualityModeFeature::CustomLocked() const { return GetSettingValue(kCustomLockId); }
