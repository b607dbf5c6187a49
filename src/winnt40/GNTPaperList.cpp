/*
 * Turns the spooler's forms into the papers an application can choose from. Rebuild empties the
 * list, asks the driver about each form at the placement its handler reports, and appends the
 * accepted ones. The settings' custom size comes last whatever the forms give, so the list holds
 * at least one entry after a rebuild.
 */
#include "winnt40/GNTPaperList.h"

#include <algorithm>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "platform/spooler/DevMode.h"
#include "winnt40/GNTUIDriver.h"

namespace {

constexpr int32_t kMicrometresPerTenth = 100;

void CopyName(const OLWString& name, std::array<char16_t, GNTPaperList::kNameCharacters>& into) {
  // Clearing first pads short names with zeros; a name of 64 characters or more fills the array
  // and has no closing zero.
  into.fill(0);
  std::copy_n(name.Data(), std::min<uint32_t>(name.Length(), GNTPaperList::kNameCharacters), into.begin());
}

}  // namespace

void GNTPaperList::Rebuild(GNTUIDriver& driver) {
  papers_.clear();
  const GNTDriver::Placement at = driver.HandlerPlacement();
  const GFormList forms = driver.EnumForms();
  MPersistentObject* defaults = driver.GetDefaultSettings();
  const int32_t test = AttributeAccess::Value(defaults, attr::kScaleFromLargePaper).value_or(0) != 0 ? 0 : 1;
  papers_.reserve(forms.Count() + 1);
  for (uint32_t i = 0; i < forms.Count(); ++i) {
    if (driver.IsFormSupported(forms, i, at.xResolution, at.yResolution, at.rotation, test) != 1) continue;
    Paper paper;
    CopyName(forms.NameOf(i), paper.name);
    // Numbers count all enumerated forms, skipped ones included: if the second of three is
    // unsupported, the papers are numbered 1 and 3.
    paper.number = static_cast<uint16_t>(i + 1);
    paper.width = forms.At(i).Size.cx / kMicrometresPerTenth;
    paper.height = forms.At(i).Size.cy / kMicrometresPerTenth;
    papers_.push_back(paper);
  }
  // The custom size always has its place: the lists are sized for the forms plus one.
  Paper custom;
  OLWString name;
  (void)LoadResourceText(driver.GetResourceModulePath(), kCustomSizeName, name);
  CopyName(name, custom.name);
  custom.number = static_cast<uint16_t>(DMPAPER_USER);
  const std::optional<int16_t> width = AttributeAccess::Value(defaults, attr::kCustomPaperWidth);
  const std::optional<int16_t> height = AttributeAccess::Value(defaults, attr::kCustomPaperHeight);
  if (width && height) {
    custom.width = *width;
    custom.height = *height;
  }
  papers_.push_back(custom);
}
