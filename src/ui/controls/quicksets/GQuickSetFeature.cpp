/*
 * Keeps named sets of attributes in the context's pool and moves values between them and the
 * settings. Storing captures the settings the device's template lists, and applying replays a
 * set's values as change records, then stores the set again if its custom paper or watermark no
 * longer holds. Features on one context share a counted holder, which carries the default set's
 * name, the custom papers and the pool limit. User edits record the pool before they change it.
 * Sets are found by name, so a pointer to one must be looked up again after a store.
 */
#include "ui/controls/quicksets/GQuickSetFeature.h"

#include <deque>
#include <string>

#include "driver/GOSFactory.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/TextConversion.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/quicksets/GQuickSetFilter.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/utilities/MessageBoxes.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr int16_t kLetterPaper = 1;
constexpr int16_t kUserSetKind = 1;
constexpr int16_t kSharedSetKind = 0;
constexpr int16_t kNoPermissionBit = 1;
constexpr UINT kTooManySetsText = 11012;
constexpr UINT kQuickSetsCaption = 11056;
constexpr int16_t kInches = 1;
constexpr int16_t kMillimetres = 2;

OLCString NarrowResourceString(UINT id) {
  OLWString wide;
  OLCString narrow;
  if (LoadResString(id, wide) != 0) (void)WideToNarrow(wide, narrow);
  return narrow;
}

// Remove hands the child back to the caller, and the unique_ptr then frees it. A null child is
// accepted, so the result of FindQuickSet can be passed in directly.
void DeleteChild(MPersistentObject& parent, MPersistentObject* child) {
  if (child != nullptr) std::unique_ptr<MPersistentObject>(parent.Remove(child)).reset();
}

// Loops until RemoveById finds nothing, so duplicates of the id go too; each removed attribute is
// owned here and must be deleted.
void DeleteAllById(MPersistentObject& tree, int32_t id) {
  while (MPersistentObject* removed = tree.RemoveById(id)) delete removed;
}

// Clears old names first, so that the set ends with exactly one name for FindQuickSet to read.
void PutName(MPersistentObject& set, const OLCString& name) {
  DeleteAllById(set, attr::kQuicksetName);
  set.Add(new GStringAttribute(name, attr::kQuicksetName));
}

template <class Visit>
void ForEachChild(MPersistentObject& parent, Visit visit) {
  std::unique_ptr<MCountedPtrIterator> children(parent.NewIterator());
  while (children != nullptr && children->Advance()) visit(*children->Current());
}

}  // namespace

GQuickSetFeature::GQuickSetFeature(GUIContext* context) : GFeature(context), watermarks_(context) {
  // The first feature on a context makes the holder and the later ones join it. The user count
  // tells the destructor which of them is last.
  holder_ = std::static_pointer_cast<GQuickSetHolder>(context->FindSharedRecord(kHolderKey));
  if (holder_ == nullptr) {
    holder_ = std::make_shared<GQuickSetHolder>(context);
    context->SetSharedRecord(kHolderKey, holder_);
  }
  ++holder_->users;
}

GQuickSetFeature::~GQuickSetFeature() {
  // Only the last user cleans up: the default set leaves the pool, and then the shared record is
  // cleared.
  if (--holder_->users != 0) return;
  int loaded = 0;
  // Loads the pool directly instead of through GetPool, which could add the predefined sets during
  // teardown.
  if (MPersistentObject* pool = Context()->LoadQuicksetPool(&loaded)) {
    DeleteChild(*pool, FindQuickSet(holder_->defaultSetName, pool));
  }
  Context()->SetSharedRecord(kHolderKey, nullptr);
}

int GQuickSetFeature::GetAccessFlags() {
  const int flags = GFeature::GetAccessFlags();
  // With AccessBit2 set, bit 0 is cleared and the rest stay: flags 3 become 2.
  return Context()->AccessBit2() != 0 ? flags & ~kNoPermissionBit : flags;
}

MPersistentObject* GQuickSetFeature::GetPool() {
  // Starts at 1, so the predefined sets are added only when the load itself reports 0.
  int loaded = 1;
  MPersistentObject* pool = Context()->LoadQuicksetPool(&loaded);
  if (pool != nullptr && loaded == 0) AddPredefinedSets(*pool);
  return pool;
}

void GQuickSetFeature::AddPredefinedSets(MPersistentObject& pool) {
  MPersistentObject* predefined = Context()->DeviceView().FindComposite(attr::kPredefinedQuicksets);
  if (predefined == nullptr) return;
  const int16_t localeMedia = Context()->GetDefaultMediaForLocale();
  OLCString deviceDefaultSet;
  (void)Context()->SettingsView().GetString(attr::kDeviceDefaultQuicksetName, deviceDefaultSet);
  ForEachChild(*predefined, [&](MPersistentObject& entry) {
    // The template list sits among the predefined entries but is not a set itself.
    if (entry.Id() == attr::kQuicksetList) return;
    // The device's entry stays untouched: the copy is changed, and the pool takes it over at
    // release.
    std::unique_ptr<MPersistentObject> set(entry.DeepCopy());
    set->SetId(0);
    (void)AttributeAccess::SetValue(set.get(), attr::kPaperSize, localeMedia);
    if (const std::optional<int16_t> nameId = AttributeAccess::Value(set.get(), attr::kQuicksetNameStringId)) {
      // The id is stored as a signed 16-bit value; the cast restores ids above 32767, so -30000
      // becomes 35536.
      const OLCString name = NarrowResourceString(static_cast<uint16_t>(*nameId));
      if (deviceDefaultSet.Length() != 0 && deviceDefaultSet == name) {
        (void)AttributeAccess::SetValue(set.get(), attr::kPaperSize, localeMedia);
        (void)AttributeAccess::SetValue(set.get(), attr::kOutputBin, DefaultOutputBin());
      }
      PutName(*set, name);
      // The name now stands as text, so the string id is dropped from the copy.
      DeleteAllById(*set, attr::kQuicksetNameStringId);
    }
    pool.Add(set.release());
  });
}

// Starts from bin 1, which the administrator's set may replace. When the scanner setting is 1 the
// result depends only on the bin choice: 1 or 2 gives 4, 3 gives 12, and anything else gives 2. It
// is then never 1, the bin that GQuickSetFilter rejects with that scanner setting.
int16_t GQuickSetFeature::DefaultOutputBin() {
  int16_t bin = 1;
  std::unique_ptr<MPersistentObject> admin = Context()->LoadDMCQuickset();
  if (const std::optional<int16_t> adminBin = AttributeAccess::Value(admin.get(), attr::kOutputBin)) bin = *adminBin;
  if (GetSettingValue(attr::kScannerChoice) != 1) return bin;
  switch (GetSettingValue(attr::kQuicksetDefaultBinChoice)) {
    case 1:
    case 2: return 4;
    case 3: return 12;
    default: return 2;
  }
}

int16_t GQuickSetFeature::MeasurementDefault() {
  GOSFactory* factory = GOSFactory::Instance();
  OLWString measure;
  if (factory != nullptr) {
    factory->GetUserString(measure, OLWString(u"Control Panel\\International"), OLWString(u"iMeasure"), OLWString());
  }
  const std::u16string text(measure.Data(), measure.Length());
  // Leading zeros are skipped before the comparison: "1" and "01" mean inches, while "0", "10" and
  // an empty or missing setting mean millimetres.
  const size_t digits = text.find_first_not_of(u'0');
  return digits != std::u16string::npos && text.substr(digits) == u"1" ? kInches : kMillimetres;
}

// The length is measured on the wide text, not on narrow bytes, since one character may take
// several bytes. A name of 45 wide units keeps its first 40.
OLCString GQuickSetFeature::FitName(const OLCString& name) {
  OLWString wide;
  (void)NarrowToWide(name, wide);
  if (wide.Length() <= kNameField) return name;
  OLCString cut;
  (void)WideToNarrow(OLWString(wide.Data(), kNameField), cut);
  return cut;
}

bool GQuickSetFeature::CustomSizeName(int16_t code, OLCString& name) {
  const GCustomMediaSize* size = holder_->customPaper->FindById(code);
  if (size == nullptr) return false;
  name = size->Name();
  return true;
}

// The first stored size with the name wins, and 0 says that none has it.
int16_t GQuickSetFeature::CustomSizeCode(const OLCString& name) {
  for (const GCustomMediaSize* size : holder_->customPaper->StoredSizes()) {
    if (size->Name() == name) return size->MediaCode();
  }
  return 0;
}

// The fallback stands in only for an absent value; a stored 0 is returned as 0.
int16_t GQuickSetFeature::SettingOr(int32_t id, int16_t fallback) {
  int value = 0;
  return Context()->SettingsView().GetValue(id, &value) != 0 ? static_cast<int16_t>(value) : fallback;
}

void GQuickSetFeature::CreateDefaultSet(const OLCString& name) {
  MPersistentObject* pool = GetPool();
  MPersistentObject* quicksetTemplate = Context()->DeviceView().FindQuicksetList();
  if (pool == nullptr || quicksetTemplate == nullptr) return;
  // A set that already has this name is replaced, so building the default set again does not pile
  // up copies.
  DeleteChild(*pool, FindQuickSet(name, pool));
  std::unique_ptr<MPersistentObject> set(quicksetTemplate->DeepCopy());
  set->SetId(0);
  (void)AttributeAccess::SetValue(set.get(), attr::kPaperSize, Context()->GetDefaultMediaForLocale());
  (void)AttributeAccess::SetValue(set.get(), attr::kOutputBin, DefaultOutputBin());
  // The administrator's values come after the locale's paper and the default bin, so they win over
  // both.
  if (std::unique_ptr<MPersistentObject> admin = Context()->LoadDMCQuickset()) {
    ForEachChild(*admin, [&](MPersistentObject& value) { (void)set->ReplaceById(value.Id(), &value); });
  }
  // Read only now, because the administrator's values may have brought in a custom paper code.
  const int16_t paper = AttributeAccess::Value(set.get(), attr::kPaperSize).value_or(0);
  if (GCustomPaperFeature::IsCustomCode(paper)) {
    OLCString paperName;
    if (CustomSizeName(paper, paperName)) {
      set->Add(new GStringAttribute(paperName, kCustomPaperNameId));
    } else {
      holder_->customPaper->SelectPaperSize(kLetterPaper);
    }
  }
  // An absent value does not equal 0, so only a set that holds the units as 0 gets the regional
  // default.
  if (AttributeAccess::Value(set.get(), attr::kMeasurementUnits) == 0) {
    (void)AttributeAccess::SetValue(set.get(), attr::kMeasurementUnits, MeasurementDefault());
  }
  PutName(*set, name);
  // Remembered so that the last feature's destructor can find this set and delete it.
  holder_->defaultSetName = name;
  pool->Add(set.release());
}

// Copies the current value of each template entry that the settings hold, then corrects values
// that depend on the machine. The result has neither name nor kind; StoreSet adds them, and
// MatchesSettings relies on their absence. This is more than a read: a custom paper code without a
// stored size switches the settings to Letter. Without a template the set comes back empty.
std::unique_ptr<GAttributeComposite> GQuickSetFeature::CaptureSettings() {
  auto set = std::make_unique<GAttributeComposite>(0);
  MPersistentObject* quicksetTemplate = Context()->DeviceView().FindQuicksetList();
  MPersistentObject* settings = Context()->Settings();
  if (quicksetTemplate == nullptr) return set;
  ForEachChild(*quicksetTemplate, [&](MPersistentObject& entry) {
    if (MPersistentObject* current = settings->FindById(entry.Id())) set->Add(current->DeepCopy());
  });
  const int16_t paper = GetSettingValue(attr::kPaperSize);
  // A custom code alone may later stand for another size, so the paper's name is kept with it and
  // ApplyQuickSet can check the pair.
  if (GCustomPaperFeature::IsCustomCode(paper)) {
    OLCString paperName;
    if (CustomSizeName(paper, paperName)) {
      set->Add(new GStringAttribute(paperName, kCustomPaperNameId));
    } else {
      // The set must not keep a code that names no paper any more either.
      holder_->customPaper->SelectPaperSize(kLetterPaper);
      (void)AttributeAccess::SetValue(set.get(), attr::kPaperSize, kLetterPaper);
    }
  }
  if (AttributeAccess::Value(set.get(), attr::kMeasurementUnits) == 0) {
    (void)AttributeAccess::SetValue(set.get(), attr::kMeasurementUnits, MeasurementDefault());
  }
  // Bin 1 is taken as no particular choice and replaced by the default for this printer.
  if (AttributeAccess::Value(set.get(), attr::kOutputBin) == 1) {
    (void)AttributeAccess::SetValue(set.get(), attr::kOutputBin, DefaultOutputBin());
  }
  // With neither a duplex unit nor manual duplex, the set is stored as single-sided.
  if (GetSettingValue(attr::kDuplexUnit) == 0 && GetSettingValue(attr::kManualDuplex) == 0) {
    (void)AttributeAccess::SetValue(set.get(), attr::kDuplex, 0);
  }
  return set;
}

// Call this before the pool is edited, as the callers here do, so that the record is taken of the
// earlier state.
void GQuickSetFeature::RecordPool(MPersistentObject& pool) { Context()->RecordChange(pool, {}); }

int GQuickSetFeature::AddQuickSet(const OLCString& name) {
  return StoreSet(name, Context()->AccessBit2() != 0 ? kUserSetKind : kSharedSetKind);
}

int GQuickSetFeature::StoreSet(const OLCString& name, int16_t kind) {
  MPersistentObject* pool = GetPool();
  if (pool == nullptr) return 0;
  // The lookup, the deletion and the stored name must all use the fitted name, or a long name
  // would miss the set it should replace.
  const OLCString fitted = FitName(name);
  if (fitted.Length() == 0) return 0;
  // The limit stops new names only; storing over an existing set goes through even in a full pool.
  if (pool->Count() > holder_->limit && FindQuickSet(fitted, pool) == nullptr) {
    OLWString text;
    OLWString caption;
    (void)LoadResString(kTooManySetsText, text);
    (void)LoadResString(kQuickSetsCaption, caption);
    (void)ShowMessageBox(Context()->OwnerWindow(), text, caption, MB_ICONINFORMATION);
    return 0;
  }
  RecordPool(*pool);
  DeleteChild(*pool, FindQuickSet(fitted, pool));
  std::unique_ptr<GAttributeComposite> set = CaptureSettings();
  set->Add(new GStringAttribute(fitted, attr::kQuicksetName));
  set->Add(new GValueAttribute(kind, attr::kQuicksetKind));
  pool->Add(set.release());
  return 1;
}

// Replays the set into the settings, then checks what the set names against what still exists.
// Each failed check stores the set again from the settings as they now are, under the same name
// and kind. An unknown name changes nothing.
void GQuickSetFeature::ApplyQuickSet(const OLCString& name) {
  MPersistentObject* set = FindQuickSet(name, GetPool());
  if (set == nullptr) return;
  // The copy outlives the writes below, even if the caller's reference points into the selected
  // name or into the set that StoreSet deletes.
  const OLCString setName = name;
  const int16_t kind = AttributeAccess::Value(set, attr::kQuicksetKind).value_or(kSharedSetKind);
  SetSelectionState(0);
  SetSelectedName(setName);
  // Taken out for the replay, because this name is kept for the set's own use and is not a setting
  // to restore. It goes back in below.
  std::unique_ptr<MPersistentObject> paperName(set->RemoveById(kCustomPaperNameId));
  std::deque<GChangeRecord> values;
  ForEachChild(*set, [&](MPersistentObject& value) { values.emplace_back(value, GAttributePath{}); });
  Context()->RestoreChanges(values);
  if (paperName != nullptr) {
    // A set made with a custom paper names it: when that paper is gone (or is another
    // size now) the set is stored again with Letter.
    const auto* text = dynamic_cast<const GStringAttribute*>(paperName.get());
    // A code of 0 covers both a name attribute that is not a string and a size that is no longer
    // stored.
    const int16_t code = text != nullptr ? CustomSizeCode(text->Value()) : 0;
    set->Add(paperName.release());
    const int16_t paper = GetSettingValue(attr::kPaperSize);
    // For example, if the replay set code 16390 but the named size now has 16391, the codes differ
    // and the set falls back to Letter. A standard paper code is left alone.
    if ((code == 0 || code != paper) && GCustomPaperFeature::IsCustomCode(paper)) {
      holder_->customPaper->SelectPaperSize(kLetterPaper);
      (void)StoreSet(setName, kind);
    }
  }
  // StoreSet may have deleted the old object, so the set is looked up again by name.
  set = FindQuickSet(setName, GetPool());
  const OLCString* watermark = AttributeAccess::String(set, attr::kSelectedWatermarkName);
  OLCString selected;
  // The set names a watermark but the watermark feature reports no selected one, so the set is
  // stored again from the settings.
  if (watermark != nullptr && watermark->Length() != 0 && !watermarks_.GetSelectedName(selected)) {
    (void)StoreSet(setName, kind);
  }
}

int GQuickSetFeature::DeleteQuickSet(const OLCString& name) {
  MPersistentObject* pool = GetPool();
  MPersistentObject* set = FindQuickSet(name, pool);
  if (set == nullptr) return 0;
  RecordPool(*pool);
  DeleteChild(*pool, FindQuickSet(name, pool));
  return 1;
}

// Works on the set the settings name as selected, and moves the selection to the new name so that
// both still agree.
void GQuickSetFeature::RenameSelected(const OLCString& newName) {
  MPersistentObject* pool = GetPool();
  const OLCString oldName = SelectedName();
  const OLCString fitted = FitName(newName);
  if (pool == nullptr || FindQuickSet(oldName, pool) == nullptr || fitted.Length() == 0) return;
  RecordPool(*pool);
  // The set that holds the new name goes first, or two sets would share it. When the name is
  // unchanged that set is the selected one itself, which must stay.
  if (fitted != oldName) DeleteChild(*pool, FindQuickSet(fitted, pool));
  PutName(*FindQuickSet(oldName, pool), fitted);
  SetSelectedName(fitted);
}

// Compares a copy of the set, without name and kind, with a fresh capture. The custom paper name
// stays in, since a capture adds it as well.
bool GQuickSetFeature::MatchesSettings(const OLCString& name) {
  MPersistentObject* set = FindQuickSet(name, GetPool());
  if (set == nullptr) return false;
  std::unique_ptr<MPersistentObject> values(set->DeepCopy());
  DeleteAllById(*values, attr::kQuicksetName);
  DeleteAllById(*values, attr::kQuicksetKind);
  const std::unique_ptr<GAttributeComposite> current = CaptureSettings();
  return values->IsEquivalentTo(current.get());
}

bool GQuickSetFeature::IsUsable(const OLCString& name) {
  MPersistentObject* set = FindQuickSet(name, GetPool());
  return set != nullptr && GQuickSetFilter(*Context()).IsUsable(*set);
}

// Returns the first set whose name is equal, still owned by the pool, or null. The name is not
// fitted here, so one longer than the field does not find its shortened set.
MPersistentObject* GQuickSetFeature::FindQuickSet(const OLCString& name, MPersistentObject* pool) {
  if (pool == nullptr) return nullptr;
  MPersistentObject* found = nullptr;
  ForEachChild(*pool, [&](MPersistentObject& set) {
    const auto* setName = dynamic_cast<const GStringAttribute*>(set.FindById(attr::kQuicksetName));
    if (found == nullptr && setName != nullptr && setName->Value() == name) found = &set;
  });
  return found;
}

void GQuickSetFeature::StartIteration() {
  MPersistentObject* pool = GetPool();
  iterator_.reset(pool != nullptr ? pool->NewIterator() : nullptr);
}

// Needs StartIteration first; without it, or without a pool, the walk ends at once. It also writes
// to the pool: units held as 0 are replaced by the regional default.
bool GQuickSetFeature::NextQuickSet(OLCString& name, bool& isShared) {
  if (iterator_ == nullptr || !iterator_->Advance()) return false;
  MPersistentObject* set = iterator_->Current();
  const auto* setName = dynamic_cast<const GStringAttribute*>(set->FindById(attr::kQuicksetName));
  name = setName != nullptr ? setName->Value() : OLCString();
  // A set without a kind compares unequal to the user kind and so counts as shared.
  isShared = AttributeAccess::Value(set, attr::kQuicksetKind) != kUserSetKind;
  if (AttributeAccess::Value(set, attr::kMeasurementUnits) == 0) {
    (void)AttributeAccess::SetValue(set, attr::kMeasurementUnits, MeasurementDefault());
  }
  return true;
}

OLCString GQuickSetFeature::SelectedName() {
  OLCString name;
  (void)Context()->SettingsView().GetString(attr::kQuicksetName, name);
  return name;
}

void GQuickSetFeature::SetSelectedName(const OLCString& name) {
  (void)Context()->SettingsView().SetString(attr::kQuicksetName, name);
}

void GQuickSetFeature::SetSelectionState(int16_t state) {
  (void)Context()->SettingsView().SetValue(attr::kQuicksetSelection, state);
}

int16_t GQuickSetFeature::SelectionState() { return SettingOr(attr::kQuicksetSelection, 0); }

// A missing state value leaves denied at 0, which permits changes; in per-user mode a denial has
// no effect.
bool GQuickSetFeature::CanChangeQuickSets() {
  int denied = 0;
  (void)Context()->StateView().GetValue(rules::kQuicksetPermissionPair.state, &denied);
  return denied == 0 || Context()->AccessBit2() != 0;
}

int GQuickSetFeature::SaveNow() { return Context()->SaveQuicksetPool(); }

bool GQuickSetFeature::IsPerUserMode() { return Context()->AccessBit2() != 0; }
