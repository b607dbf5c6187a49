#pragma once

#include <cstdint>

#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCTableFeature.h"

// A property of the selected watermark. The import works in the selected watermark of the
// document options and first gives it the property, at its initial value, when it lacks
// it; the export reads the watermark record its parent hands over (or, for a property
// kept with the document, the settings tree).
class GDMCWatermarkPartFeature : public GDMCTableFeature {
 public:
  GDMCWatermarkPartFeature(GDMCLibrary& library, const DMCFeatureSpec& spec, int16_t initial, bool exportFromTree)
      : GDMCTableFeature(library, spec), initial_(initial), exportFromTree_(exportFromTree) {}

  // The selected watermark of the tree's document options, or null.
  static MPersistentObject* SelectedWatermark(MPersistentObject* tree);
  // The value attribute `id` of the watermark, added with `initial` when missing.
  static GValueAttribute& EnsureValue(MPersistentObject& watermark, int32_t id, int16_t initial);

 protected:
  GValueAttribute* ImportTarget(MPersistentObject* tree) override;
  GValueAttribute* ExportSource(MPersistentObject* tree) override;

 private:
  int16_t initial_;
  bool exportFromTree_;
};

template <const DMCFeatureSpec& Description, int16_t Initial, bool ExportFromTree>
class GDMCSpecWatermarkFeature final : public GDMCWatermarkPartFeature {
 public:
  explicit GDMCSpecWatermarkFeature(GDMCLibrary& library)
      : GDMCWatermarkPartFeature(library, Description, Initial, ExportFromTree) {}
};

using GDMCWMFirstPageOnlyFeature = GDMCSpecWatermarkFeature<dmc::kWMFirstPageOnly, 2, true>;
using GDMCWMFontStyleFeature = GDMCSpecWatermarkFeature<dmc::kWMFontStyle, 0, false>;
using GDMCWMShadeLevelFeature = GDMCSpecWatermarkFeature<dmc::kWMShadeLevel, 224, false>;
