/*
 * Holds the value that says whether font DIMMs are installed, and reads from the device view
 * whether they are supported and whether their group is shown. A change to 1 first brings the DIMM
 * sets' states in line with their recorded files; then the base class stores the value.
 */
#include "ui/controls/fontdimms/GFontDIMMFeature.h"

#include "driver/GDriver.h"
#include "driver/GFontSetFiles.h"
#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {

constexpr int32_t kFontDIMMInstalled = attr::kFontDIMMInstalled;
constexpr int32_t kTakesFontDIMMs = attr::kFontDIMMItem237;
constexpr int32_t kFontsGroupShown = attr::kFontDIMMItem568;
constexpr uint32_t kSetEmpty = 0;
constexpr uint32_t kSetInUse = 1;
constexpr uint32_t kSetMarkedForRemoval = 2;

int DeviceDimmValue(GUIContext* context, int32_t id) {
  int value = 0;
  // No context or a failed read counts as 0, so both queries answer no.
  return context != nullptr && context->DeviceView().GetValue(id, &value) != 0 ? value : 0;
}

}  // namespace

GFontDIMMFeature::GFontDIMMFeature(GUIContext* context) : GValueFeature(context, kFontDIMMInstalled) {}

bool GFontDIMMFeature::IsSupported() const { return DeviceDimmValue(Context(), kTakesFontDIMMs) == 1; }

bool GFontDIMMFeature::IsGroupShown() const { return DeviceDimmValue(Context(), kFontsGroupShown) != 0; }

int GFontDIMMFeature::SetValue(int16_t value) {
  if (value != GetValue() && value == 1) EnableDimmSets();
  return GValueFeature::SetValue(value);
}

void GFontDIMMFeature::EnableDimmSets() {
  GDriver* printer = Context()->UIDriver();
  if (printer == nullptr) return;
  (void)GFontSetFiles::SetMassStorageFonts(*printer, 1);
  for (int set = GFontSetFiles::kFirstDimmSet; set < GFontSetFiles::kSetCount; ++set) {
    // A set without a file gets state 0 even if it was marked, while one with a file keeps its
    // removal mark.
    if (GFontSetFiles::GetFontSetFile(*printer, set).IsEmpty()) {
      (void)GFontSetFiles::SetFontSetState(*printer, set, kSetEmpty);
    } else if (GFontSetFiles::GetFontSetState(*printer, set) != kSetMarkedForRemoval) {
      (void)GFontSetFiles::SetFontSetState(*printer, set, kSetInUse);
    }
  }
}
