/*
 * Registers and removes extensions in the driver's default settings and answers value queries.
 * Both changes take one path through ApplyChange: load the module, let it describe itself,
 * snapshot the settings, edit the lists, merge trays and bins, store, then notify. The recording
 * steps do not clean up after themselves; they return a status, and ApplyChange restores the
 * snapshot and the count. Value queries skip all this and go to GExtensionValueGetter with the
 * shared context.
 */
#include "settings/extensions/GExtensionManager.h"

#include <vector>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "model/core/TreeLookup.h"
#include "platform/modules/Modules.h"
#include "settings/extensions/ExtensionModules.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionValueGetter.h"
#include "settings/extensions/GTrayBinMerge.h"

namespace {

// The index a list's only child carries when the list stands for no extension at all.
constexpr int16_t kPlaceholderIndex = 100;

// An entry without an index counts as a placeholder, so RemoveIndex never renumbers it and
// RecordRemoval does not accept it as a match.
int16_t IndexOf(MPersistentObject* entry) {
  return AttributeAccess::Value(entry, attr::kExtensionIndex).value_or(kPlaceholderIndex);
}

// The list of that id under the root, made empty when it only holds the placeholder, and
// added to the root when it has none.
MPersistentObject* ListUnder(MPersistentObject& root, int32_t id) {
  MPersistentObject* list = root.FindById(id);
  if (list == nullptr) {
    list = new GAttributeComposite(id);
    root.Add(list);
    return list;
  }
  const std::vector<MPersistentObject*> children = model::ItemsOf(list);
  // The placeholder must go before anything is counted: new entries take the list's count as their
  // index, so the first real one would otherwise get 1 instead of 0.
  if (children.size() == 1 && IndexOf(children.front()) == kPlaceholderIndex) list->RemoveAll();
  return list;
}

// Takes the entries whose index equals `index` out of the list and moves the later ones
// down by one.
void RemoveIndex(MPersistentObject& list, int16_t index) {
  // Removing index 1 from entries 0, 1, 2, 3 leaves 0, 1, 2, so the indexes stay without gaps and
  // the next free one equals the count.
  for (MPersistentObject* entry : model::ItemsOf(&list)) {
    const int16_t at = IndexOf(entry);
    if (at == index) {
      delete list.Remove(entry);
    } else if (at > index && at != kPlaceholderIndex) {
      (void)AttributeAccess::SetValue(entry, attr::kExtensionIndex, static_cast<int16_t>(at - 1));
    }
  }
}

// An extension module loaded for registration or removal: its registration table and
// what it says of itself. The module is freed with the object.
class RegistrationModule {
 public:
  // Stops at the first piece that is missing. The status then still holds kExtensionNoValue and
  // the table is empty, which is what Describe goes by.
  explicit RegistrationModule(const OLCString& name) {
    module_ = ext::LoadFromModuleDirectory(name);
    if (module_ == nullptr) return;
    auto query = reinterpret_cast<KZExtQueryInterfaceFn>(GetProcAddress(module_, "KZExt_QueryInterface"));
    if (query == nullptr) return;
    status_ = query(kKZExtRegistrationInterface, &table_);
    // A query that fails may already have filled part of the table; clearing it keeps those
    // pointers from being called.
    if (status_ != kExtensionOk) table_ = {};
  }
  ~RegistrationModule() {
    // The table's pointers lead into the module's code, so they may be called only while this
    // object lives.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  RegistrationModule(const RegistrationModule&) = delete;
  RegistrationModule& operator=(const RegistrationModule&) = delete;

  // The describe function's status (the query's when there is none); the descriptor is
  // taken only on success.
  uint16_t Describe(uint16_t personality, GExtensionDescriptor& descriptor) {
    // When the query succeeds but offers no describe function, the answer is kExtensionOk with an
    // untouched descriptor; a registration then fails on the empty texts.
    if (table_.describe == nullptr) return status_;
    // Zeroed first, so whatever the module leaves unwritten reads as empty texts and flags 0.
    GExtensionDescriptor::Bytes bytes{};
    const uint16_t status = table_.describe(bytes.data(), personality);
    if (status == kExtensionOk) descriptor = GExtensionDescriptor::FromBytes(bytes);
    return status;
  }
  const KZExtRegistrationTable& Table() const { return table_; }

 private:
  HMODULE module_ = nullptr;
  KZExtRegistrationTable table_{};
  uint16_t status_ = kExtensionNoValue;
};

// Copies of the parts of the default settings a registration changes, put back when it
// fails.
class SettingsSnapshot {
 public:
  explicit SettingsSnapshot(MPersistentObject* settings) : settings_(settings) {
    for (int32_t id : {attr::kPhysicalSettings, attr::kExtensionSettingsRoot, attr::kExtensionRoot}) {
      // Deep copies, because the recording steps change the lists inside these parts in place. A
      // part that is not found is left out and so not restored either.
      if (MPersistentObject* part = model::FindIn(settings, id)) copies_.emplace_back(part->DeepCopy());
    }
  }
  void Restore() {
    for (const auto& copy : copies_) (void)settings_->ReplaceById(copy->Id(), copy.get());
  }

 private:
  MPersistentObject* settings_;
  std::vector<std::unique_ptr<MPersistentObject>> copies_;
};

// The extension's default settings string; its status, or 15 when it is too long and 16
// when the extension gave a length without text.
uint16_t DefaultSettingsOf(const KZExtRegistrationTable& table, OLCString& text, bool& given) {
  // Tells an extension without the function, which gets no settings entry, from one that answers
  // an empty string, which gets an entry with empty text.
  given = table.getDefaultSettings != nullptr;
  if (!given) return kExtensionOk;
  const char* data = nullptr;
  uint16_t length = 0;
  const uint16_t status = table.getDefaultSettings(&data, &length);
  if (status != kExtensionOk) return status;
  if (length > GExtensionSet::kMaxSettingsLength) return kExtensionSettingsTooLong;
  // Null with length 0 is accepted as an empty string; only null with a length is refused.
  if (data == nullptr && length > 0) return kExtensionDataRefused;
  text = OLCString(data, length);
  return kExtensionOk;
}

}  // namespace

// The context exists exactly when there is a driver, so methods that have tested context_ use
// driver_ without a test of its own.
GExtensionManager::GExtensionManager(GDriver* driver)
    : driver_(driver), context_(driver == nullptr ? nullptr : std::make_unique<GExtensionContext>()) {
  if (context_) context_->driver = driver;
}

// Frees the job-time modules of a job whose document end never came.
GExtensionManager::~GExtensionManager() { UnloadJobModules(); }

MPersistentObject* GExtensionManager::DefaultSettings() const {
  return driver_ == nullptr ? nullptr : driver_->GetDefaultSettings();
}

uint16_t GExtensionManager::Register(const OLCString& name) { return ApplyChange(name, true); }

uint16_t GExtensionManager::Remove(const OLCString& name) { return ApplyChange(name, false); }

// Registration and removal are all or nothing: the settings, the extension count, the bin
// pool and the maps stay as they were unless every step succeeds.
uint16_t GExtensionManager::ApplyChange(const OLCString& name, bool registering) {
  if (driver_ == nullptr) return kExtensionNoValue;
  // Lives until the method returns, because the recording steps, the merge and the final notice
  // all call through its table.
  RegistrationModule module(name);
  GExtensionDescriptor descriptor;
  const uint16_t described =
      module.Describe(GExtensionValueGetter::Personality(driver_->GetPageDescriptionDevice()), descriptor);
  // Nothing has been changed up to here, so these two returns need no restore.
  if (described != kExtensionOk) return described;
  if (registering && !descriptor.HasRequiredTexts()) return kExtensionDescriptorIncomplete;

  const uint16_t countBefore = count_;
  // Must come before the recording steps: even a refused registration may already have created a
  // list or emptied one of its placeholder.
  SettingsSnapshot snapshot(DefaultSettings());
  uint16_t status = registering ? RecordRegistration(descriptor, module.Table())
                                : RecordRemoval(descriptor, module.Table());
  if (status == kExtensionOk) {
    GTrayBinMerge merge(*driver_, DefaultSettings(), module.Table());
    status = registering ? merge.Merge(descriptor.Flags()) : merge.Unmerge(descriptor.Flags());
    // The merged data is stored only once the settings lists and the merge have both succeeded; a
    // failed store still takes the settings back below.
    if (status == kExtensionOk && !merge.Store()) status = kExtensionNoValue;
  }
  if (status != kExtensionOk) {
    snapshot.Restore();
    count_ = countBefore;
    return status;
  }
  const auto notice = registering ? module.Table().registered : module.Table().removed;
  // Comes last, when the change already stands, so the module's answer cannot undo it.
  if (notice != nullptr) static_cast<void>(notice());  // a notice only
  return kExtensionOk;
}

uint16_t GExtensionManager::RecordRegistration(const GExtensionDescriptor& descriptor,
                                               const KZExtRegistrationTable& table) {
  MPersistentObject* settings = DefaultSettings();
  if (MPersistentObject* root = model::FindIn(settings, attr::kExtensionRoot)) {
    MPersistentObject* list = ListUnder(*root, attr::kExtensionList);
    const std::vector<MPersistentObject*> entries = model::ItemsOf(list);
    // Checked before the entry is added and after ListUnder has dropped a placeholder, so only
    // real entries count toward the limit.
    if (entries.size() >= GExtensionSet::kMaxExtensions) return kExtensionListFull;
    for (MPersistentObject* entry : entries) {
      const OLCString* identifier = AttributeAccess::String(entry, attr::kExtensionDescriptorText2);
      // Text 2 alone decides what counts as a duplicate, while removal compares text 1 as well.
      if (identifier != nullptr && *identifier == descriptor.Identifier()) return kExtensionAlreadyRegistered;
    }
    // With entries 0 and 1 present the new one gets index 2. The list takes over the released
    // entry.
    list->Add(descriptor.NewEntry(static_cast<int16_t>(entries.size())).release());
    count_ = static_cast<uint16_t>(list->Count());
  }
  OLCString text;
  bool given = false;
  const uint16_t status = DefaultSettingsOf(table, text, given);
  // The extension's entry is already in the list at this point; on an error status the caller's
  // snapshot takes it out again.
  if (status != kExtensionOk || !given || settings == nullptr) return status;
  MPersistentObject* root = model::FindIn(settings, attr::kExtensionSettingsRoot);
  if (root == nullptr) return kExtensionOk;
  MPersistentObject* list = ListUnder(*root, attr::kExtensionSettingsList);
  const int32_t count = list->Count();
  // A fifth settings entry has no extension to belong to; it is dropped without error.
  if (count >= GExtensionSet::kMaxExtensions) return kExtensionOk;
  auto* entry = new GAttributeComposite(0);
  entry->Add(new GStringAttribute(text, attr::kExtensionSettings));
  entry->Add(new GValueAttribute(static_cast<int16_t>(count), attr::kExtensionIndex));
  list->Add(entry);
  return kExtensionOk;
}

uint16_t GExtensionManager::RecordRemoval(const GExtensionDescriptor& descriptor, const KZExtRegistrationTable& table) {
  MPersistentObject* settings = DefaultSettings();
  MPersistentObject* root = model::FindIn(settings, attr::kExtensionRoot);
  MPersistentObject* list = model::FindIn(root, attr::kExtensionList);
  if (list == nullptr) return kExtensionNotFound;
  std::optional<int16_t> removed;
  for (MPersistentObject* entry : model::ItemsOf(list)) {
    const OLCString* first = AttributeAccess::String(entry, attr::kExtensionDescriptorText1);
    const OLCString* second = AttributeAccess::String(entry, attr::kExtensionDescriptorText2);
    if (first != nullptr && second != nullptr && *first == descriptor.Text(0) && *second == descriptor.Identifier()) {
      // The index is copied out because RemoveIndex deletes the entry it came from.
      removed = IndexOf(entry);
      break;
    }
  }
  if (!removed || *removed == kPlaceholderIndex) return kExtensionNotFound;
  RemoveIndex(*list, *removed);
  count_ = static_cast<uint16_t>(list->Count());
  OLCString text;
  bool given = false;
  // Only the status matters for a removal: if the extension reports an error here, the removal
  // fails and the caller puts the list entry back.
  const uint16_t status = DefaultSettingsOf(table, text, given);
  if (status != kExtensionOk) return status;
  if (MPersistentObject* settingsList =
          model::FindIn(model::FindIn(settings, attr::kExtensionSettingsRoot), attr::kExtensionSettingsList)) {
    RemoveIndex(*settingsList, *removed);
  }
  return kExtensionOk;
}

uint16_t GExtensionManager::GetSheetValue(uint16_t valueId, int16_t* value, MPersistentObject* settings) {
  if (!context_ || value == nullptr || settings == nullptr) return kExtensionNoValue;
  // Fetched for every sheet query, since a sheet can ask without OnDocumentStart ever having set
  // the writer.
  context_->writer = driver_->GetPageDescriptionDevice();
  return GExtensionValueGetter::Dispatch(valueId, value, settings, context_.get());
}

uint16_t GExtensionManager::GetPrintValue(uint16_t valueId, int16_t* value) {
  if (!context_ || value == nullptr) return kExtensionNoValue;
  // Passes no settings of its own; the context carries the command, settings and writer that the
  // job-time hooks put there.
  return GExtensionValueGetter::Dispatch(valueId, value, nullptr, context_.get());
}
