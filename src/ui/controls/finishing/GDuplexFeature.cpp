#include "ui/controls/finishing/GDuplexFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {

constexpr int16_t kDuplexOff = 0;
constexpr int16_t kDuplexSideways = 1;  // the short edge in portrait, the long edge in landscape
constexpr int16_t kDuplexFlipUp = 2;

// The stored value and the shown one swap 1 and 2 in portrait.
int16_t SwapInPortrait(int16_t value, bool portrait) {
  if (!portrait || (value != kDuplexSideways && value != kDuplexFlipUp)) return value;
  return value == kDuplexSideways ? kDuplexFlipUp : kDuplexSideways;
}

}  // namespace

GDuplexFeature::GDuplexFeature(GUIContext* context)
    : GValueFeature(context, attr::kDuplex), booklet_(std::make_unique<GBookletFeature>(context)) {}

int16_t GDuplexFeature::GetState() { return GetSettingValue(kStateId); }

// What the controls show depends on the orientation too.
int GDuplexFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  return GValueFeature::HasChanged() != 0 || settings.HasChanged(attr::kBookletPrintingChoice) != 0 ||
                 settings.HasChanged(attr::kOrientation) != 0
             ? 1
             : 0;
}

bool GDuplexFeature::IsPortrait() const {
  const int16_t orientation = GetSettingValue(attr::kOrientation);
  return orientation == 0 || orientation == 180;
}

int16_t GDuplexFeature::GetValue() { return SwapInPortrait(GValueFeature::GetValue(), IsPortrait()); }

int GDuplexFeature::SetValue(int16_t value) {
  if (value == kDuplexOff) (void)booklet_->SetValue(0);
  return GValueFeature::SetValue(SwapInPortrait(value, IsPortrait()));
}
