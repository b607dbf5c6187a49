// The colour-control commands the PCL XL writer sends after each BeginPage: the page's
// colour settings per object type (text, vector graphics, photographs) mapped to the
// printer's values through the value maps of the writer's attribute set.

#include <cstdint>

#include "model/colour/GEdgeControl.h"
#include "model/colour/GHalftoneEnhanced.h"
#include "model/colour/GNeutralGrays.h"
#include "model/colour/GSRGBColor.h"
#include "model/colour/GSRGBExtension.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/core/GCountedPtr.h"
#include "writers/pclxl/GCheetah.h"
#include "writers/pclxl/XLOperators.h"

namespace {

enum ObjectType : int32_t { kText = 0, kGraphics = 1, kPhoto = 2, kDevice = 3 };
enum SettingKind : int32_t { kNeutralGrays = 0, kHalftone = 1, kEdgeControl = 2, kColourTreatment = 3 };

// The device value of one setting of the page's colour control (a byte of the stream;
// a value that does not fit one is sent as 0, the printer's default).
template <class Setting, class Settings>
uint8_t Mapped(const GCountedPtr& tree, const Settings& settings, int32_t type, int32_t kind) {
  uint8_t value = 0;
  (void)settings.GetValue(type, kind, &value);
  const int16_t mapped = Setting::MapSetting(tree, value);
  return mapped >= 0 && mapped <= 0xFF ? static_cast<uint8_t>(mapped) : 0;
}

struct PerObject {
  uint8_t text;
  uint8_t graphics;
  uint8_t photo;
};

template <class Setting, class Settings>
PerObject MappedPerObject(const GCountedPtr& tree, const Settings& settings, int32_t kind) {
  return {Mapped<Setting>(tree, settings, kText, kind), Mapped<Setting>(tree, settings, kGraphics, kind),
          Mapped<Setting>(tree, settings, kPhoto, kind)};
}

}  // namespace

void GCheetah::WriteColourControl(MPersistentObject* page) {
  if (page == nullptr) return;
  XLStream* s = stream_.get();
  const GCountedPtr tree(GetAttributes());
  if (auto* enhanced =
          dynamic_cast<GTintoraEnhancedAttribute*>(page->FindByClassId(GTintoraEnhancedAttribute::kClassId))) {
    const PerObject grays = MappedPerObject<GNeutralGrays>(tree, *enhanced, kNeutralGrays);
    XLSetNeutralAxis(s, grays.text, grays.graphics, grays.photo);
    const PerObject halftone = MappedPerObject<GHalftoneEnhanced>(tree, *enhanced, kHalftone);
    XLSetHalftoneMethodByObject(s, halftone.text, halftone.graphics, halftone.photo);
    const uint8_t edge = Mapped<GEdgeControl>(tree, *enhanced, kDevice, kEdgeControl);
    const uint8_t adaptive = edge != 0 ? 1 : 0;
    XLSetAdaptiveHalftoningByObject(s, adaptive, adaptive, adaptive);
    XLSetColorTrapping(s, edge);
    XLSetColorTreatment(s, Mapped<GSRGBColor>(tree, *enhanced, kDevice, kColourTreatment));
  }
  if (auto* second = dynamic_cast<GTintoraEnhancedAttributeVer2*>(
          page->FindByClassId(GTintoraEnhancedAttributeVer2::kClassId))) {
    const PerObject grays = MappedPerObject<GNeutralGrays>(tree, *second, kNeutralGrays);
    XLSetNeutralAxis(s, grays.text, grays.graphics, grays.photo);
    const PerObject halftone = MappedPerObject<GHalftoneEnhanced>(tree, *second, kHalftone);
    XLSetHalftoneMethodByObject(s, halftone.text, halftone.graphics, halftone.photo);
    const PerObject treatment = MappedPerObject<GSRGBExtension>(tree, *second, kColourTreatment);
    XLSetColorTreatmentByObject(s, treatment.text, treatment.graphics, treatment.photo);
    const uint8_t edge = Mapped<GEdgeControl>(tree, *second, kDevice, kEdgeControl);
    XLSetAdaptiveHalftoningAll(s, edge != 0 ? 1 : 0);
    XLSetColorTrapping(s, edge);
  }
}
