/*
 * Holds the state shared by the property pages and rules: the settings tree with its UI-state
 * composite, the change records, the rules and the quick-set pool. A change starts with
 * BeginChange; views then report old attributes to RecordChange, which saves copies for undo and
 * queues the ids. PropagateChanges feeds those ids to the rules round by round until no new ones
 * appear, and EndChange closes the change. UndoChanges and PopChangeSet put saved copies back
 * without recording them. The UI-state composite lives inside the settings, so it is moved along
 * on a reset and taken out on destruction.
 */
#include "ui/context/GUIContext.h"

#include <algorithm>
#include <utility>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttribute.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GFormToTrayDatabase.h"
#include "model/media/GMedia.h"
#include "model/values/TextConversion.h"
#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "driver/GOSFactory.h"
#include "ui/context/GSheetActions.h"
#include "ui/context/GUISheetLink.h"

namespace {

constexpr int kAccessNoPermission = 1;
constexpr int kAccessMask = 3;
constexpr uint32_t kAccessBit2 = 4;
constexpr uint32_t kAccessBit3 = 8;
// Answer of GetDeviceResolution when there is no single value for both axes.
constexpr int16_t kNoCommonResolution = 0x7fff;
constexpr int16_t kLetter = 1;

// The settings own the composite; the returned pointer is kept so that it can later be detached
// with Remove.
GAttributeComposite* AddUIStateComposite(MPersistentObject* settings) {
  auto* state = new GAttributeComposite(attr::kUIState);
  settings->Add(state);
  return state;
}

// The value of an attribute of this id directly or deeper inside `composite`.
int ValueInside(MPersistentObject* composite, int32_t id, int* out) {
  return GAttributeView(composite, nullptr, true).GetValue(id, out);
}

}  // namespace

// The UI state is added to the sheet's own settings tree, not to a copy, so the destructor has to
// take it out again.
GUIContext::GUIContext(GUISheetLink& sheet)
    : sheet_(sheet),
      device_(sheet.DeviceAttributes()),
      settings_(sheet.Settings()),
      defaults_(sheet.CreateDocumentSettings()),
      uiState_(AddUIStateComposite(settings_)) {}

// Rules go first because they hold a pointer to this context. Remove hands the UI state back to
// the caller, and the unique_ptr deletes it, leaving the sheet's settings without it.
GUIContext::~GUIContext() {
  rules_.clear();
  if (quicksetPool_ != nullptr) (void)SaveQuicksetPool();
  std::unique_ptr<MPersistentObject> state(settings_->Remove(uiState_));
}

void GUIContext::AddRule(std::unique_ptr<GConstraintRule> rule) { rules_.push_back(std::move(rule)); }

void GUIContext::PropagateChanges(int force) {
  // A rule's write can lead back here. The nested call returns at once, and the ids it would have
  // handled stay in `pending_` for the loop already running.
  if (propagating_) return;
  propagating_ = true;
  // Outside a change (a page shown) or with nothing recorded (the settings reset) there
  // is no user action a question could undo.
  forced_ = force != 0 && (depth_ == 0 || pending_.empty());
  RunRounds(force);
  forced_ = false;
  propagating_ = false;
}

// With {A} pending and a rule that writes B in response, the first round sees {A} and the second
// only {B}. A forced call runs one round even with nothing pending, and passes `force` on to any
// further rounds.
void GUIContext::RunRounds(int force) {
  GChangeList current = std::exchange(pending_, {});
  bool first = true;
  int16_t round = 0;
  while (!current.empty() || (force != 0 && first)) {
    if (first) {
      // Reset runs once for all rules before the first Apply, and not at all when there is nothing
      // to do.
      for (auto& rule : rules_) rule->Reset();
      first = false;
    }
    for (auto& rule : rules_) rule->Apply(current, force);
    current = std::exchange(pending_, {});
    // The limit is tested after the round has run, so at most kMaxRoundIndex + 1 rounds take
    // place.
    if (++round > kMaxRoundIndex) break;  // a rule set that never settles: drop the rest
  }
}

// Calls nest. The outermost one alone sets the owner window and drops the old records, so an inner
// change is undone together with the outer one.
void GUIContext::BeginChange(HWND owner) {
  if (depth_++ == 0) {
    owner_ = owner;
    ClearChange();
  }
}

// Returns the depth that remains, 0 for the outermost call. The records survive until the next
// outermost BeginChange or an undo.
int16_t GUIContext::EndChange() {
  if (depth_ == 1) owner_ = nullptr;
  return --depth_;
}

void GUIContext::ClearChange() {
  records_.clear();
  pending_.clear();
}

// Must be called before the attribute is replaced, since the copy is taken here. For a value going
// 1, 2, 3, `records_` holds 2 then 1, newest first, while an open change set holds just the 1 from
// before its first change.
void GUIContext::RecordChange(const MPersistentObject& attribute, const GAttributePath& path) {
  if (attribute.Id() == kQuicksetPoolId) quicksetPoolChanged_ = true;
  records_.emplace_front(attribute, path);
  pending_.insert(pending_.begin(), attribute.Id());
  for (auto set = changeSets_.rbegin(); set != changeSets_.rend(); ++set) {
    const bool held = std::any_of(set->begin(), set->end(),
                                  [&](const GChangeRecord& record) { return record.Id() == attribute.Id(); });
    if (!held) set->emplace_front(attribute, path);
  }
}

// Records run newest first, so when an id occurs more than once its oldest copy is written last
// and wins.
void GUIContext::RestoreChanges(const std::deque<GChangeRecord>& records) {
  for (const GChangeRecord& record : records) RestoreRecord(record);
  (void)SetDirty(1);
}

void GUIContext::RestoreRecord(const GChangeRecord& record) {
  // The user's custom paper list is never rolled back: sizes defined in a cancelled
  // change stay defined.
  if (record.Id() == attr::kCustomMediaSizes) return;
  // The quick-set pool is held by the context, not in the settings tree. Resetting it deletes the
  // current object, so pointers from LoadQuicksetPool become invalid.
  if (record.Id() == kQuicksetPoolId) {
    quicksetPool_.reset(record.Saved().DeepCopy());
    return;
  }
  // Starts at the settings root and steps into the recorded composites in order, so the id is
  // looked up in the composite it came from.
  GAttributeView view = SettingsView();
  for (int32_t id : record.Path()) (void)view.EnterComposite(id);
  (void)view.ReplaceAttribute(record.Id(), record.Saved());
}

// Clearing afterwards also removes the pending ids, so rules are not run for changes that no
// longer exist.
void GUIContext::UndoChanges() {
  RestoreChanges(records_);
  ClearChange();
}

void GUIContext::OnPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message of any page triggers a forced propagation, so the rules have set the
  // availability states before the sheet handles that message. The page stands in as owner window
  // unless a change has already set one.
  if (!firstMessageSeen_) {
    const bool ownedHere = owner_ == nullptr;
    if (ownedHere) owner_ = page;
    PropagateChanges(1);
    if (ownedHere) owner_ = nullptr;
    firstMessageSeen_ = true;
  }
  sheet_.OnPageMessage(page, message, wParam, lParam);
}

// Swaps in a fresh settings tree. Nothing is recorded, so the rules need a forced PropagateChanges
// afterwards to see the new values. If no fresh settings can be made, the current ones stay as
// they are.
void GUIContext::ResetToDefaults() {
  std::unique_ptr<MPersistentObject> fresh(sheet_.CreateDocumentSettings());
  if (fresh == nullptr) return;
  // These two subtrees keep their existing objects: each takes over the default values by
  // assignment and is then moved into the new tree. If the old settings lack one, the new tree
  // keeps its own.
  for (int32_t id : {attr::kExtensionSettingsRoot, attr::kDriverData}) {
    std::unique_ptr<MPersistentObject> replacement(fresh->RemoveById(id));
    std::unique_ptr<MPersistentObject> kept(settings_->RemoveById(id));
    if (kept == nullptr) {
      if (replacement != nullptr) fresh->Add(replacement.release());
      continue;
    }
    if (auto* attribute = dynamic_cast<GAttribute*>(kept.get()); attribute != nullptr && replacement != nullptr) {
      attribute->AssignFrom(static_cast<const GAttribute*>(replacement.get()));
    }
    fresh->Add(kept.release());
  }
  // The UI state moves across unchanged, so its values survive the reset and `uiState_` remains
  // valid for the destructor.
  std::unique_ptr<MPersistentObject> state(settings_->Remove(uiState_));
  uiState_ = static_cast<GAttributeComposite*>(state.get());
  fresh->Add(state.release());
  settings_ = fresh.release();
  sheet_.SetSettings(settings_);
  (void)SetDirty(1);
}

int GUIContext::SetDirty(int dirty) {
  dirty_ = dirty;
  return dirty_;
}

// Inside a nested change (depth 2 or more) the answer is 0 even when the flag is set.
int GUIContext::IsDirty() const { return depth_ < 2 ? dirty_ : 0; }

void GUIContext::PushChangeSet() { changeSets_.emplace_back(); }

// The set is taken off the stack before it is restored. Only a `restore` of exactly 1 puts the
// values back; otherwise the records are dropped and the changes stand.
void GUIContext::PopChangeSet(int restore) {
  if (changeSets_.empty()) return;
  std::deque<GChangeRecord> set = std::move(changeSets_.back());
  changeSets_.pop_back();
  if (restore == 1) RestoreChanges(set);
}

int GUIContext::AccessBit2() const { return (sheet_.AccessFlags() & kAccessBit2) != 0 ? 1 : 0; }
int GUIContext::AccessBit3() const { return (sheet_.AccessFlags() & kAccessBit3) != 0 ? 1 : 0; }
int GUIContext::AccessFlags() const { return static_cast<int>(sheet_.AccessFlags()) & kAccessMask; }

// Bit 2 lifts the no-permission bit: flags 7 give 3 after masking and 2 here, while flags 3 stay
// 3.
int GUIContext::EffectiveAccessFlags() const {
  return AccessBit2() != 0 ? AccessFlags() & ~kAccessNoPermission : AccessFlags();
}

// The sheet is marked dirty even without an updater, when the status is 0.
int16_t GUIContext::LaunchConfigUpdate() {
  const int16_t status = updater_ != nullptr ? updater_->LaunchConfigUpdate() : 0;
  (void)SetDirty(1);
  return status;
}

int32_t GUIContext::ReloadTrayBinMaps() {
  const int32_t result = sheet_.LoadTrayBinMaps(settings_);
  (void)SetDirty(1);
  return result;
}

GResourceMappingList* GUIContext::PaperMappings() const { return sheet_.PaperMappings(); }
GResourceMappingList* GUIContext::SourceMappings() const { return sheet_.SourceMappings(); }

// Answers other than 1 and 2 are reduced to 0.
int GUIContext::AskDriver(int16_t code) {
  const int32_t answer = sheet_.FindMediaForSettings(settings_, code);
  return answer == 1 || answer == 2 ? answer : 0;
}

GAttributeView GUIContext::SettingsView() { return GAttributeView(settings_, this, false); }
GAttributeView GUIContext::DeviceView() { return GAttributeView(device_, this, true); }
// Looks the composite up on each call; if it is missing, the view has no composite and its getters
// answer 0.
GAttributeView GUIContext::StateView() { return GAttributeView(settings_->FindById(attr::kUIState), this, false); }
GAttributeView GUIContext::DefaultSettingsView() { return GAttributeView(defaults_.get(), this, true); }

MPersistentObject* GUIContext::FindUIStateAttribute(const int32_t& id) const {
  MPersistentObject* state = settings_->FindById(attr::kUIState);
  return state != nullptr ? state->FindById(id) : nullptr;
}

// Takes ownership in either case: without a UI-state composite the attribute is deleted, so the
// caller must not use the pointer afterwards without looking it up.
void GUIContext::AddUIStateAttribute(MPersistentObject* attribute) {
  MPersistentObject* state = settings_->FindById(attr::kUIState);
  if (state != nullptr) {
    state->Add(attribute);
  } else {
    delete attribute;
  }
}

void GUIContext::RemoveUIStateAttribute(const int32_t& id) {
  MPersistentObject* state = settings_->FindById(attr::kUIState);
  // RemoveById detaches the object and passes ownership on; the temporary unique_ptr deletes it at
  // once.
  if (state != nullptr) std::unique_ptr<MPersistentObject> removed(state->RemoveById(id));
}

// The path must match exactly, so the same id changed in another composite is not found.
int GUIContext::FindChangeRecord(const int32_t& id, const GAttributePath& path) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](const GChangeRecord& record) { return record.Id() == id && record.Path() == path; })
             ? 1
             : 0;
}

// Looks at the first list entry alone: 600 by 600 gives 600, 1200 by 600 gives 0x7fff, as does a
// missing or empty list.
int16_t GUIContext::GetDeviceResolution() {
  MPersistentObject* list = DeviceView().FindComposite(attr::kResolutionList);
  if (list == nullptr) return kNoCommonResolution;
  std::unique_ptr<MCountedPtrIterator> entries(list->NewIterator());
  if (entries == nullptr || !entries->Advance()) return kNoCommonResolution;
  int x = 0;
  int y = 0;
  (void)ValueInside(entries->Current(), attr::kResolutionX, &x);
  (void)ValueInside(entries->Current(), attr::kResolutionY, &y);
  return x == y ? static_cast<int16_t>(x) : kNoCommonResolution;
}

int16_t GUIContext::GetAutoConfigState() {
  MPersistentObject* configuration = device_->FindById(attr::kDeviceConfiguration);
  int state = 0;
  if (configuration != nullptr) (void)ValueInside(configuration, attr::kAutoConfigState, &state);
  return static_cast<int16_t>(state);
}

HINSTANCE GUIContext::ResourceModule() const { return sheet_.ResourceModule(); }

// Joins the resource module's directory and the device's help file name. For a module
// C:\drv\res.dll the last backslash is at index 6, so 7 characters, C:\drv\, are kept. Without a
// usable module path the bare name is returned.
void GUIContext::HelpFileName(OLCString& out) {
  OLCString name;
  (void)DeviceView().GetString(attr::kHelpFileName, name);
  char16_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(ResourceModule(), path, MAX_PATH);
  std::u16string directory(path, std::min<DWORD>(length, MAX_PATH));
  const size_t slash = directory.rfind(u'\\');
  if (length == 0 || slash == std::u16string::npos) {
    out = name;
    return;
  }
  OLCString narrowDirectory;
  (void)WideToNarrow(OLWString(directory.data(), static_cast<uint32_t>(slash + 1)), narrowDirectory);
  out = narrowDirectory + name;
}

// The media returned belongs to the UI state, not to the caller, and lasts until the next
// successful call replaces it.
GMedia* GUIContext::FindCustomMedia(int16_t id, int16_t xResolution, int16_t yResolution) {
  if (customSizes_ == nullptr || SettingsView().FindCustomPaperList() == nullptr) return nullptr;
  std::unique_ptr<MPersistentObject> made(customSizes_->MediaFor(id, xResolution, yResolution));
  auto* media = dynamic_cast<GMedia*>(made.get());
  if (media == nullptr) return nullptr;
  MPersistentObject* state = settings_->FindById(attr::kUIState);
  // Tested before `made` is released, so the unique_ptr still frees the media on this exit.
  if (state == nullptr) return nullptr;
  // All custom media share one id, so removing the previous one before adding keeps a single entry
  // in the UI state.
  media->SetId(kCustomMediaId);
  RemoveUIStateAttribute(kCustomMediaId);
  state->Add(made.release());
  return media;
}

MPersistentObject* GUIContext::LoadQuicksetPool(int* loaded) {
  *loaded = 1;
  // The pool is read once and then kept; after a failed read the pointer is still null, so the
  // next call tries the store again. With no store installed the result is null while `loaded`
  // stays 1.
  if (quicksetPool_ == nullptr && quicksets_ != nullptr) quicksetPool_.reset(quicksets_->LoadPool(loaded));
  return quicksetPool_.get();
}

int GUIContext::SaveQuicksetPool() {
  if (quicksetPool_ == nullptr || quicksets_ == nullptr) return 0;
  // An unreadable stored pool is left in place unless the user changed the pool; 1 is returned
  // although nothing was written.
  if (!quicksetPoolChanged_ && quicksets_->HoldsDamagedPool(AccessBit2())) return 1;
  return quicksets_->SavePool(*quicksetPool_, AccessBit2());
}

// A record already stored under this key is replaced. The type is erased, so whoever finds it must
// cast back to the type that was stored.
void GUIContext::SetSharedRecord(int32_t key, std::shared_ptr<void> record) {
  sharedRecords_[key] = std::move(record);
}

std::shared_ptr<void> GUIContext::FindSharedRecord(int32_t key) const {
  const auto found = sharedRecords_.find(key);
  return found != sharedRecords_.end() ? found->second : nullptr;
}

MPersistentObject* GUIContext::FindWatermarkPool() const { return settings_->FindById(attr::kWatermarkPool); }

MPersistentObject* GUIContext::FindOutputBins() const { return settings_->FindById(attr::kOutputBinDevices); }

GFormToTrayDatabase* GUIContext::FindFormToTrayDatabase() const {
  // Null both when the id is missing and when its attribute is of another class.
  return dynamic_cast<GFormToTrayDatabase*>(settings_->FindById(attr::kFormToTrayTable));
}

GDriver* GUIContext::UIDriver() const { return sheet_.Driver(); }

std::unique_ptr<MPersistentObject> GUIContext::LoadDMCQuickset() const {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr || UIDriver() == nullptr) return nullptr;
  return factory->LoadNamedObject(UIDriver(), OLWString(u"DMCQuickset"), 0);
}

// This and the forwarding methods below answer 0 without a driver, except the locale default,
// which is paper id 1. Where settings are passed, they are the current tree, so a reset takes
// effect at once.
int32_t GUIContext::EnumMediaNames(GDriver::FormCallback callback, void* userData, int32_t flags) {
  return UIDriver() != nullptr ? UIDriver()->EnumMediaForms(callback, userData, flags, settings_) : 0;
}

int32_t GUIContext::EnumMediaFormsEx(GDriver::FormCallback callback, void* userData, int32_t flags) {
  return UIDriver() != nullptr ? UIDriver()->EnumMediaFormsEx(callback, userData, flags, settings_) : 0;
}

int32_t GUIContext::DefineCustomMedia(GCustomMediaSize* size, MPersistentObject* list) {
  return UIDriver() != nullptr ? UIDriver()->DefineCustomMedia(size, list) : 0;
}

int32_t GUIContext::DeleteCustomMedia(GCustomMediaSize* size, MPersistentObject* list) {
  return UIDriver() != nullptr ? UIDriver()->DeleteCustomMedia(size, list, settings_) : 0;
}

int32_t GUIContext::EnumBuiltinForms(GDriver::BuiltinFormCallback callback, void* userData) {
  return UIDriver() != nullptr ? UIDriver()->EnumBuiltinForms(callback, userData) : 0;
}

int32_t GUIContext::IsBuiltinForm(const GCustomMediaSize& size) {
  return UIDriver() != nullptr ? UIDriver()->IsBuiltinForm(size) : 0;
}

int16_t GUIContext::GetDefaultMediaForLocale() {
  return UIDriver() != nullptr ? UIDriver()->GetDefaultMediaForLocale() : kLetter;
}
