/*
 * Derives the colour mode from the paper types of the first and the other pages, and keeps the
 * document's colour settings in step with it. SetMode stores the mode and, for an automatic one,
 * copies the matching device settings over the document's. GetMode goes the other way: it compares
 * the two sets to tell whether the document has departed from the automatic one. Both use the same
 * two transparency tests, so they compare and copy the same device set.
 */
#include "ui/controls/color/GColorModeFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/colour/GTintoraAttribute.h"
#include "ui/context/GUIContext.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr uint16_t kTransparencyStringId = 11105;

bool IsTransparency(const GAttributeView& settings, int32_t id) {
  OLCString name;
  (void)settings.GetString(id, name);
  return ui::MediaTypeStringId(name) == kTransparencyStringId;
}

}  // namespace

GTintoraAttribute* GColorModeFeature::DocumentSettings() {
  return dynamic_cast<GTintoraAttribute*>(
      Context()->SettingsView().FindAttribute(attr::kTintoraSettings, GTintoraAttribute::kClassId));
}

GTintoraAttribute* GColorModeFeature::DeviceSettings(int32_t id) {
  return dynamic_cast<GTintoraAttribute*>(Context()->DeviceView().FindAttribute(id, GTintoraAttribute::kClassId));
}

bool GColorModeFeature::FirstPageTransparency() { return IsTransparency(Context()->SettingsView(), attr::kMediaType); }

bool GColorModeFeature::OtherPagesTransparency() {
  return IsTransparency(Context()->SettingsView(), attr::kMediaTypeRest);
}

void GColorModeFeature::SetMode(int16_t mode) {
  GAttributeView settings = Context()->SettingsView();
  GTintoraAttribute* target = DocumentSettings();
  const GTintoraAttribute* source = target;
  if (!IsAutomatic(mode)) {
    mode = kManual;
  } else {
    const bool first = FirstPageTransparency();
    const bool rest = OtherPagesTransparency();
    // The caller's automatic mode is only a request: 7 with transparencies on the first page alone
    // is stored as 9, on the other pages alone as 10.
    if (first) {
      mode = rest ? kTransparencyEveryPage : kTransparencyFirstPage;
    } else {
      mode = rest ? kTransparencyOtherPages : kAutomatic;
    }
    // The transparency defaults are the device's colour settings for the job item 227.
    source = DeviceSettings(mode == kAutomatic ? attr::kTintoraDefaults : attr::kJobItem227);
  }
  (void)settings.SetValue(attr::kKZTintora, mode);
  // In manual mode source is still target, so nothing is copied. Equal sets also stop here, which
  // lets GetMode call this on a read without noting a change of the colour settings.
  if (target == nullptr || source == nullptr || source == target || target->SameValues(source)) return;
  (void)settings.NoteChange(*target, {});
  // Comes after NoteChange, which must see the settings while they still hold the old values.
  target->CopyValues(source);
}

int16_t GColorModeFeature::GetMode() {
  const GTintoraAttribute* current = DocumentSettings();
  const bool transparency = FirstPageTransparency() || OtherPagesTransparency();
  const GTintoraAttribute* automatic = DeviceSettings(transparency ? attr::kJobItem227 : attr::kTintoraDefaults);
  // If either set is missing there is nothing to compare, and the mode counts as automatic.
  if (current != nullptr && automatic != nullptr && !current->SameValues(automatic)) return kManual;
  SetMode(kAutomatic);
  return GetSettingValue(attr::kKZTintora);
}

int GColorModeFeature::HasChanged() {
  GAttributeView settings = Context()->SettingsView();
  return settings.HasChanged(attr::kTintoraSettings) != 0 || settings.HasChanged(attr::kKZTintora) != 0 ? 1 : 0;
}
