/*
 * Keeps one working paper size in the UI state and carries it to and from the list of stored
 * custom sizes. SelectForEditing replaces the working size with a fresh copy, the setters alter
 * that copy, and DefineWorkingSize hands it to the driver. The working size and the list are
 * looked up through the context on each use, so several feature objects on one context share them,
 * while the two limits belong to each object. A change is noted before it is written, because the
 * note has to hold the old state.
 */
#include "ui/controls/custompaper/GCustomPaperFeature.h"

#include <algorithm>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/GPaperSizeFeature.h"
#include "ui/controls/paper/InputTrays.h"
#include "ui/controls/paper/RegionalSettings.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/MediaLookups.h"

namespace {

// Media codes whose dimensions serve as the limits. They lie just past kLastCustomCode (17383), so
// IsCustomCode rejects them and they cannot be taken for a user's size.
struct LimitPair {
  int16_t largest;
  int16_t smallest;
};
constexpr LimitPair kLimitsA{17384, 17385};
constexpr LimitPair kLimitsB{17386, 17387};
constexpr int16_t kInches = 1;
constexpr int16_t kMillimetres = 2;
// Dots per inch, used when the settings hold no positive resolution.
constexpr int16_t kDefaultResolution = 600;

// A medium's size in hundredths of an inch, rounded half up.
GCustomMediaSize SizeOfMedium(const GMedia* media, int16_t code, const char* name) {
  // A zero resolution would be a division by zero below. The 0 by 0 size returned instead is what
  // WorkingWithinLimits reads as unknown limits.
  if (media == nullptr || media->XResolution() == 0 || media->YResolution() == 0) {
    return GCustomMediaSize(code, name, kHundredthsOfInch, 0, 0, 0);
  }
  // Half the divisor is added before dividing: 4961 dots at 600 give (496100 + 300) / 600 = 827,
  // where plain division would give 826. The product is taken in 64 bits so that it cannot
  // overflow, and negative dots count as 0.
  auto hundredths = [](int32_t dots, uint16_t resolution) {
    return static_cast<uint32_t>((static_cast<int64_t>(std::max(dots, 0)) * 100 + resolution / 2) / resolution);
  };
  return GCustomMediaSize(code, name, kHundredthsOfInch, hundredths(media->Size().x, media->XResolution()),
                          hundredths(media->Size().y, media->YResolution()), 0);
}

}  // namespace

// The limits are taken from the settings as they stand at construction; later only their unit
// changes, through SetUnits.
GCustomPaperFeature::GCustomPaperFeature(GUIContext* context) : GValueFeature(context, attr::kPaperSize) {
  SetLimits();
}

void GCustomPaperFeature::SetLimits() {
  LimitPair pair = kLimitsA;
  int source = 0;
  // When the source cannot be read, the tray check is skipped and the first pair stays.
  if (Context()->SettingsView().GetValue(attr::kCustomSizeSource, &source) != 0) {
    std::vector<paper::InputTray> trays;
    (void)paper::ListInputTrays(*Context(), false, false, trays);
    // The second pair applies when the chosen source number is not among the listed trays.
    const bool present =
        std::any_of(trays.begin(), trays.end(), [&](const paper::InputTray& tray) { return tray.number == source; });
    if (!present) pair = kLimitsB;
  }
  int resolution = 0;
  if (Context()->SettingsView().GetValue(attr::kResolutionX, &resolution) == 0 || resolution <= 0) {
    resolution = kDefaultResolution;
  }
  const GAttributeView device = Context()->DeviceView();
  // Kept aside because SizeOfMedium returns hundredths of an inch, and the assignments below
  // replace the unit along with the size.
  const int32_t unit = maxSize_.Unit();
  maxSize_ = SizeOfMedium(device.GetMedia(pair.largest, 0, static_cast<int16_t>(resolution)), pair.largest, "MaxSize");
  minSize_ = SizeOfMedium(device.GetMedia(pair.smallest, 0, static_cast<int16_t>(resolution)), pair.smallest, "MinSize");
  maxSize_.SetUnit(unit);
  minSize_.SetUnit(unit);
}

int16_t GCustomPaperFeature::GetState() { return GPaperSizeFeature(Context()).GetState(); }

int GCustomPaperFeature::SetValue(int16_t code) { return GPaperSizeFeature(Context()).SetValue(code); }

void GCustomPaperFeature::SelectPaperSize(int16_t code) { GPaperSizeFeature(Context()).SetPaperSize(code); }

int GCustomPaperFeature::HasChanged() {
  GAttributeView settings = Context()->SettingsView();
  // The bitwise operator queries all four attributes; the result is non-zero as soon as one of
  // them has changed.
  return settings.HasChanged(attr::kPaperSize) | settings.HasChanged(attr::kCustomMediaSizes) |
         settings.HasChanged(attr::kUseDiffFirstPageChoice) | settings.HasChanged(kWorkingSizeId);
}

bool GCustomPaperFeature::CustomListChanged() { return Context()->SettingsView().HasChanged(attr::kCustomMediaSizes) != 0; }

bool GCustomPaperFeature::CanDefine() {
  int denied = 0;
  (void)Context()->StateView().GetValue(rules::kSystemSettingsPair.state, &denied);
  return denied == 0;
}

MPersistentObject* GCustomPaperFeature::CustomList() { return Context()->SettingsView().FindCustomPaperList(); }

// Null when there is no working size or the attribute is of another type, so callers check before
// use.
GCustomMediaSize* GCustomPaperFeature::Working() {
  return dynamic_cast<GCustomMediaSize*>(Context()->FindUIStateAttribute(kWorkingSizeId));
}

void GCustomPaperFeature::NoteWorkingChange() {
  if (GCustomMediaSize* working = Working(); working != nullptr) {
    (void)Context()->StateView().NoteChange(*working, {});
  }
}

// Takes over the pointer. The id is set first because Working finds the size by it. Both callers
// take the previous working size out of the UI state beforehand, so there is never a second one
// under this id.
void GCustomPaperFeature::PutWorking(GCustomMediaSize* size) {
  size->SetId(kWorkingSizeId);
  Context()->AddUIStateAttribute(size);
}

// The pointers still belong to the list: copy what is needed before the list changes, as
// DeleteWorkingSize does. Items of another type are skipped, and a missing list gives an empty
// result.
std::vector<GCustomMediaSize*> GCustomPaperFeature::StoredSizes() {
  std::vector<GCustomMediaSize*> sizes;
  MPersistentObject* list = CustomList();
  std::unique_ptr<MCountedPtrIterator> items(list != nullptr ? list->NewIterator() : nullptr);
  while (items != nullptr && items->Advance()) {
    if (auto* size = dynamic_cast<GCustomMediaSize*>(items->Current()); size != nullptr) sizes.push_back(size);
  }
  return sizes;
}

GCustomMediaSize* GCustomPaperFeature::FindByName(const OLCString& name) {
  for (GCustomMediaSize* size : StoredSizes()) {
    if (size->Name().CompareWithString(name, true) == 0) return size;
  }
  return nullptr;
}

GCustomMediaSize* GCustomPaperFeature::FindById(int16_t code) {
  for (GCustomMediaSize* size : StoredSizes()) {
    if (size->MediaCode() == code) return size;
  }
  return nullptr;
}

void GCustomPaperFeature::SelectForEditing(int16_t code) {
  // Has to come before the removal, while there is still a working size to record.
  NoteWorkingChange();
  Context()->RemoveUIStateAttribute(kWorkingSizeId);
  const GCustomMediaSize* stored = IsCustomCode(code) ? FindById(code) : nullptr;
  std::unique_ptr<GCustomMediaSize> working;
  if (stored != nullptr) {
    working.reset(stored->CreateCopy());
  } else {
    int resolution = 0;
    if (Context()->SettingsView().GetValue(attr::kResolutionX, &resolution) == 0 || resolution <= 0) {
      resolution = kDefaultResolution;
    }
    // A standard code uses its own medium. A custom code without a stored size, say 16390, falls
    // back to Letter.
    const int16_t medium = IsCustomCode(code) ? ui::kLetterMediaCode : code;
    const GMedia* media = Context()->DeviceView().GetMedia(medium, 0, static_cast<int16_t>(resolution));
    working = std::make_unique<GCustomMediaSize>(SizeOfMedium(media, 0, ""));
  }
  // The new size takes the unit of the limits, so that WorkingWithinLimits compares like with
  // like.
  working->SetUnit(minSize_.Unit());
  PutWorking(working.release());
}

OLCString GCustomPaperFeature::WorkingName() {
  const GCustomMediaSize* working = Working();
  return working != nullptr ? working->Name() : OLCString();
}

void GCustomPaperFeature::SetWorkingName(const OLCString& name) {
  GCustomMediaSize* working = Working();
  // An unchanged name returns early, so no change is recorded for it. The width and height setters
  // do the same.
  if (working == nullptr || working->Name() == name) return;
  NoteWorkingChange();
  working->SetName(name);
}

uint32_t GCustomPaperFeature::WorkingWidth() {
  const GCustomMediaSize* working = Working();
  return working != nullptr ? working->Size().width : 0;
}

uint32_t GCustomPaperFeature::WorkingHeight() {
  const GCustomMediaSize* working = Working();
  return working != nullptr ? working->Size().height : 0;
}

void GCustomPaperFeature::SetWorkingWidth(uint32_t width) {
  GCustomMediaSize* working = Working();
  if (working == nullptr || working->Size().width == width) return;
  NoteWorkingChange();
  working->SetSize(width, working->Size().height);
}

void GCustomPaperFeature::SetWorkingHeight(uint32_t height) {
  GCustomMediaSize* working = Working();
  if (working == nullptr || working->Size().height == height) return;
  NoteWorkingChange();
  working->SetSize(working->Size().width, height);
}

int16_t GCustomPaperFeature::WorkingCode() {
  const GCustomMediaSize* working = Working();
  return working != nullptr ? working->MediaCode() : int16_t{0};
}

// Reading the unit also applies it: the working size, the limits, the stored sizes and the setting
// are all brought to the result. SaveNew in the name wrapper calls it for this effect alone. A
// setting other than 1 or 2 is replaced by the regional choice.
int32_t GCustomPaperFeature::GetUnits() {
  int16_t units = GetSettingValue(attr::kMeasurementUnits);
  if (units != kInches && units != kMillimetres) units = paper::MeasuresInInches() ? kInches : kMillimetres;
  const int32_t unit = units == kInches ? kHundredthsOfInch : kMicrometre;
  SetUnits(unit);
  return unit;
}

void GCustomPaperFeature::SetUnits(int32_t unit) {
  // The note is made only when the unit differs, so repeated calls of GetUnits record nothing new
  // for the working size.
  if (GCustomMediaSize* working = Working(); working != nullptr && working->Unit() != unit) {
    NoteWorkingChange();
    working->SetUnit(unit);
  }
  minSize_.SetUnit(unit);
  maxSize_.SetUnit(unit);
  for (GCustomMediaSize* size : StoredSizes()) size->SetUnit(unit);
  (void)Context()->SettingsView().SetValue(attr::kMeasurementUnits, unit != kHundredthsOfInch ? kMillimetres : kInches);
}

bool GCustomPaperFeature::WorkingMatchesStored() { return WorkingMatchesStoredAs(WorkingName()); }

bool GCustomPaperFeature::WorkingWithinLimits() {
  // A zero maximum means the limit medium could not be read, and then no size is refused.
  if (MaxWidth() == 0 || MaxHeight() == 0) return true;
  // The shorter side is checked as the width, so 1100 by 850 is tested as 850 by 1100, the way
  // DefineWorkingSize will store it.
  const uint32_t width = std::min(WorkingWidth(), WorkingHeight());
  const uint32_t height = std::max(WorkingWidth(), WorkingHeight());
  return width >= MinWidth() && width <= MaxWidth() && height >= MinHeight() && height <= MaxHeight();
}

bool GCustomPaperFeature::WorkingMatchesStoredAs(const OLCString& name) {
  const GCustomMediaSize* working = Working();
  if (working == nullptr) return false;
  const GCustomMediaSize* stored = FindByName(name);
  if (stored == nullptr) return false;
  // Only the sizes are compared: the working copy has an id of its own, and its name
  // and code may differ in case or be new.
  GCustomMediaSize probe(*working);
  probe.SetId(stored->Id());
  probe.SetMediaCode(stored->MediaCode());
  probe.SetName(stored->Name());
  return probe.IsEquivalentTo(stored);
}

bool GCustomPaperFeature::IsBuiltinFormName() {
  const GCustomMediaSize* working = Working();
  return working != nullptr && Context()->IsBuiltinForm(*working) != 0;
}

int32_t GCustomPaperFeature::DefineWorkingSize() {
  GCustomMediaSize* working = Working();
  MPersistentObject* list = CustomList();
  if (working == nullptr || list == nullptr) return 0;
  // Stored sizes stand upright: 1100 wide by 850 high is swapped to 850 by 1100. Equal sides are
  // left alone.
  if (working->Size().height < working->Size().width) {
    NoteWorkingChange();
    working->SetSize(working->Size().height, working->Size().width);
  }
  // The working size and the list are both recorded before the steps below change them.
  NoteWorkingChange();
  (void)Context()->StateView().NoteChange(*list, {});
  MPersistentObject* state = Context()->Settings()->FindById(attr::kUIState);
  // Removing the size from the UI state passes its ownership to this function. If nothing comes
  // back, the list is left untouched and the answer is 0, as for a refusal.
  std::unique_ptr<MPersistentObject> taken(state != nullptr ? state->Remove(working) : nullptr);
  if (taken == nullptr) return 0;
  auto* size = static_cast<GCustomMediaSize*>(taken.release());
  // The working id marks the one size in the UI state, so it is cleared before the size goes to
  // the list. PutWorking sets it again on whichever object returns to the UI state.
  size->SetId(0);
  const int32_t defined = Context()->DefineCustomMedia(size, list);
  // A defined size belongs to the list now; a refused one stays the working size.
  PutWorking(defined != 0 ? size->CreateCopy() : size);
  return defined;
}

void GCustomPaperFeature::DeleteWorkingSize() {
  const GCustomMediaSize* stored = FindByName(WorkingName());
  MPersistentObject* list = CustomList();
  if (stored == nullptr || list == nullptr) return;
  // Letter stands in when the default settings give no paper size.
  int defaultPaper = ui::kLetterMediaCode;
  if (Context()->DefaultSettingsView().GetValue(attr::kPaperSize, &defaultPaper) == 0) {
    defaultPaper = ui::kLetterMediaCode;
  }
  const int16_t code = stored->MediaCode();
  // The paper size and the target size are moved to the default before the deletion; otherwise
  // they would go on naming a code that no stored size has.
  if (code == GetValue()) (void)SetValue(static_cast<int16_t>(defaultPaper));
  if (code == GetSettingValue(attr::kTargetSizeChoice)) {
    (void)Context()->SettingsView().SetValue(attr::kTargetSizeChoice, static_cast<int16_t>(defaultPaper));
  }
  // The driver may give the remaining sizes new codes: the paper size follows its name.
  OLCString currentName;
  // Read after the step above, so it is never the size being deleted. If the current size "Card"
  // has code 16386 and comes back as 16385, the saved name finds it again and the new code is
  // selected.
  const GCustomMediaSize* current = IsCustomCode(GetValue()) ? FindById(GetValue()) : nullptr;
  if (current != nullptr) currentName = current->Name();
  (void)Context()->StateView().NoteChange(*list, {});
  // A copy is passed because the original lies in the list that the call changes.
  GCustomMediaSize doomed(*stored);
  (void)Context()->DeleteCustomMedia(&doomed, list);
  // A standard paper size has a code that does not depend on the list, so there is nothing to
  // restore.
  if (current == nullptr) return;
  if (const GCustomMediaSize* again = FindByName(currentName); again != nullptr) (void)SetValue(again->MediaCode());
}

int32_t GCustomPaperFeature::EnumForms(GDriver::BuiltinFormCallback callback, void* userData) {
  return Context()->EnumBuiltinForms(callback, userData);
}
