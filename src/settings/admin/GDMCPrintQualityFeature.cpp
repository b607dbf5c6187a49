/*
 * Handles the print-quality word along one of two routes, picked by whether the printing settings
 * hold a print-quality attribute: the table base does the work when they do, a preset of the
 * driver's configuration when they do not. The preset route walks the pairs of kPairs through
 * PresetView::ForEachPair, which the import uses to copy and the export to compare, so both
 * directions cover the same settings. Text as black and TrueType are imported after the preset,
 * because the preset writes those settings too and would otherwise replace the administrator's
 * words.
 */
#include "settings/admin/GDMCPrintQualityFeature.h"

#include <functional>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/admin/GDMCSpecFeature.h"
#include "settings/admin/GDMCTextAsBlackFeature.h"

namespace {

// A pair whose group does not apply is passed over: the import leaves its setting alone and the
// export does not count it as a difference.
enum class PairGroup : uint8_t {
  kAlways,
  kPSOptions,   // only when the preset says it has PostScript options
  kResolution,  // inside the preset's resolution and the settings' resolution
};

// One preset value and the setting it goes to: a child of the preset (of its resolution)
// and an attribute of the printing settings or the document options (of the resolution).
struct PresetPair {
  int32_t presetChild;
  // Only kPrintingSettings is tested for; another id sends the pair to the document options. Pairs
  // of the resolution group do not use it in the end, as both their sides are replaced.
  int32_t composite;
  int32_t setting;
  PairGroup group;
};

// In the order the values are copied and compared.
constexpr PresetPair kPairs[] = {
    {attr::kPresetRetChoice, attr::kPrintingSettings, attr::kRetChoice, PairGroup::kAlways},
    {attr::kPresetPatternScaling, attr::kPrintingSettings, attr::kPatternScalingChoice, PairGroup::kAlways},
    {attr::kPresetEdgeToEdge, attr::kPrintingSettings, attr::kEdgeToEdge, PairGroup::kAlways},
    {attr::kPresetMetChoice, attr::kPrintingSettings, attr::kMetChoice, PairGroup::kAlways},
    {attr::kPresetRasterization, attr::kDocumentOptions, attr::kRasterizationChoice, PairGroup::kAlways},
    {attr::kPresetTTAsBitmap, attr::kDocumentOptions, attr::kTTAsBitmapSetting, PairGroup::kAlways},
    {attr::kPresetTextAsBlack, attr::kDocumentOptions, attr::kTextAsBlack, PairGroup::kAlways},
    {attr::kPresetPSOption1, attr::kDocumentOptions, attr::kPSOption1, PairGroup::kPSOptions},
    {attr::kPresetPSOption2, attr::kDocumentOptions, attr::kPSOption2, PairGroup::kPSOptions},
    {attr::kPresetPSOption3, attr::kDocumentOptions, attr::kPSOption3, PairGroup::kPSOptions},
    {attr::kPresetPrintOnBackSide, attr::kPrintingSettings, attr::kManualDuplex, PairGroup::kAlways},
    {attr::kPresetRasterCompression, attr::kPrintingSettings, attr::kRasterCompression, PairGroup::kAlways},
    {attr::kPresetCleaning, attr::kPrintingSettings, attr::kCleaning, PairGroup::kAlways},
    {attr::kPresetGlossPrintFinish, attr::kDocumentOptions, attr::kGlossPrintFinish, PairGroup::kAlways},
    {attr::kPresetResolutionX, attr::kPrintingSettings, attr::kResolutionX, PairGroup::kResolution},
    {attr::kPresetResolutionY, attr::kPrintingSettings, attr::kResolutionY, PairGroup::kResolution},
    {attr::kPresetBitsPerPixel, attr::kPrintingSettings, attr::kBitsPerPixel, PairGroup::kResolution},
    {attr::kPresetQualityChoice, attr::kDocumentOptions, attr::kQualityPresetChoice, PairGroup::kAlways},
    {attr::kPresetResolutionLevel, attr::kPrintingSettings, attr::kResolutionLevel, PairGroup::kAlways},
};

// Used by the preset route for reading and for writing; the table route takes its paths from the
// spec.
constexpr const char16_t* kPrintQualityPath = u"printing/PrintQuality";

// A preset of the driver's configuration with the settings' composites it goes to.
struct PresetView {
  MPersistentObject* preset = nullptr;
  MPersistentObject* printing = nullptr;
  MPersistentObject* options = nullptr;

  // Has to be true before ForEachPair is called, which uses the preset and the printing settings
  // without a null check.
  bool Complete() const { return preset != nullptr && printing != nullptr && options != nullptr; }

  // Calls `visit` with every pair whose two values exist, in the table's order.
  void ForEachPair(const std::function<void(GValueAttribute& preset, GValueAttribute& setting)>& visit) const {
    // A preset without this flag counts as having no PostScript options, which drops the three
    // kPSOptions pairs.
    const bool psOptions = AttributeAccess::ValueOr(preset, attr::kPresetHasPSOptions, 0) != 0;
    MPersistentObject* presetResolution = preset->FindById(attr::kPresetResolution);
    MPersistentObject* resolution = printing->FindById(attr::kResolution);
    for (const PresetPair& pair : kPairs) {
      if (pair.group == PairGroup::kPSOptions && !psOptions) continue;
      MPersistentObject* from = preset;
      MPersistentObject* to = pair.composite == attr::kPrintingSettings ? printing : options;
      if (pair.group == PairGroup::kResolution) {
        // A resolution missing on either side drops only the resolution pairs; the walk goes on
        // with the quality choice and the resolution level that follow them in the table.
        if (presetResolution == nullptr || resolution == nullptr) continue;
        from = presetResolution;
        to = resolution;
      }
      GValueAttribute* value = AttributeAccess::Find<GValueAttribute>(from, pair.presetChild);
      GValueAttribute* setting = AttributeAccess::Find<GValueAttribute>(to, pair.setting);
      if (value != nullptr && setting != nullptr) visit(*value, *setting);
    }
  }
};

// The tree must not be null here, and both callers see to that first. A missing driver or
// configuration gives a null preset, which Complete() then reports.
PresetView ViewOf(GDriver* driver, MPersistentObject* tree, int32_t presetId) {
  MPersistentObject* configuration = driver == nullptr ? nullptr : driver->GetConfiguration();
  return PresetView{configuration == nullptr ? nullptr : configuration->FindById(presetId),
                    tree->FindById(attr::kPrintingSettings), tree->FindById(attr::kDocumentOptions)};
}

}  // namespace

GDMCPrintQualityFeature::GDMCPrintQualityFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCTableFeature(library, dmc::kPrintQuality, driver) {}

int32_t GDMCPrintQualityFeature::Import(MPersistentObject* tree, MPersistentObject* changes) {
  MPersistentObject* printing = tree == nullptr ? nullptr : tree->FindById(attr::kPrintingSettings);
  if (printing == nullptr) return 0;
  // The same test stands in Export, so that a tree is read and written along the same route.
  if (AttributeAccess::Find<GValueAttribute>(printing, attr::kPrintQuality) != nullptr)
    return GDMCTableFeature::Import(tree, changes);
  // Both steps run one after the other and their results are joined only afterwards. The dependent
  // features are therefore imported even when the quality word is missing or names no preset.
  const int32_t preset = ImportPreset(tree, changes);
  const int32_t dependent = ImportDependentFeatures(tree, changes);
  return preset == 1 || dependent == 1 ? 1 : 0;
}

int32_t GDMCPrintQualityFeature::ImportPreset(MPersistentObject* tree, MPersistentObject* changes) {
  GDMCWideBuffer buffer(kWordCapacity);
  if (Library().DMCGet(kPrintQualityPath, buffer.Data()) != 1) return 0;
  int32_t presetId = 0;
  if (buffer.Text() == u"Best") {
    presetId = attr::kBestQualityPreset;
  } else if (buffer.Text() == u"Normal") {
    presetId = attr::kNormalQualityPreset;
  } else {
    // Other words, "Custom" among them, copy nothing, so what the export writes for settings of
    // neither preset leaves them unchanged when it is read back.
    return 0;
  }
  const PresetView view = ViewOf(Driver(), tree, presetId);
  if (view.Complete()) {
    view.ForEachPair([changes](GValueAttribute& preset, GValueAttribute& setting) {
      // Each copied setting is recorded, also one that already held the preset's value.
      setting.SetValue(preset.Value());
      RecordCopy(changes, setting);
    });
  }
  return 1;
}

int32_t GDMCPrintQualityFeature::ImportDependentFeatures(MPersistentObject* tree, MPersistentObject* changes) {
  // Kept in two statements so that a change by the first feature does not skip the second, as a
  // direct || of the calls would.
  const int32_t black = GDMCTextAsBlackFeature(Library()).Import(tree, changes);
  const int32_t trueType = GDMCTTAsBitmapSettingFeature(Library()).Import(tree, changes);
  return black == 1 || trueType == 1 ? 1 : 0;
}

int32_t GDMCPrintQualityFeature::Export(MPersistentObject* tree) {
  MPersistentObject* printing = tree == nullptr ? nullptr : tree->FindById(attr::kPrintingSettings);
  if (printing == nullptr) return 0;
  if (AttributeAccess::Find<GValueAttribute>(printing, attr::kPrintQuality) != nullptr)
    return GDMCTableFeature::Export(tree);
  return ExportPreset(tree);
}

int32_t GDMCPrintQualityFeature::ExportPreset(MPersistentObject* tree) {
  // Each preset exports the word that imports it again; settings of neither preset are
  // the administrator's own, which "Custom" leaves as they are.
  const char16_t* word = u"Custom";
  // The best preset is asked first, so settings that equal both presets export as "Best".
  if (IsPresetMatched(tree, attr::kBestQualityPreset)) {
    word = u"Best";
  } else if (IsPresetMatched(tree, attr::kNormalQualityPreset)) {
    word = u"Normal";
  }
  (void)Library().DMCSetExport(kPrintQualityPath, word);
  return 1;
}

bool GDMCPrintQualityFeature::IsPresetMatched(MPersistentObject* tree, int32_t presetId) const {
  if (tree == nullptr) return true;
  const PresetView view = ViewOf(Driver(), tree, presetId);
  if (!view.Complete()) return true;
  bool matched = true;
  view.ForEachPair([&matched](GValueAttribute& preset, GValueAttribute& setting) {
    // The walk cannot be stopped early, so a difference has to stick: a preset value of 600
    // against a setting of 1200 makes this false, and later equal pairs cannot turn it back.
    matched = matched && preset.Value() == setting.Value();
  });
  return matched;
}
