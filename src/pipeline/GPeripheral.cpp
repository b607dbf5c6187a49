/*
 * Runs commands against a peripheral. PutCommand merges a command's state into the peripheral's
 * current state, applies the attributes that changed and then executes the command, which calls
 * back a device operation; composites are taken apart and their children go the same way. The
 * graphic, page and job states inside the current state are cached and must be forgotten whenever
 * the current state is replaced. The output channel is either opened and owned here or borrowed
 * from the document start command. The drawing and attribute operations here answer success and do
 * nothing.
 */
#include "pipeline/GPeripheral.h"

#include <algorithm>
#include <memory>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GState.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/FieldPersistence.h"
#include "model/core/GConfiguration.h"
#include "model/core/KnownCast.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/core/MNullIterator.h"
#include "model/core/PersistablePartImp.h"
#include "model/graphics/GTransformAttribute.h"
#include "model/values/TextConversion.h"
#include "ol/persistence/OLFactory.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GCommand.h"
#include "pipeline/GOutputChannel.h"
#include "pipeline/GPeripheralProxy.h"
#include "pipeline/commands/GCommandCompositeOnDisk.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/services/JobDriver.h"
#include "pipeline/services/PortOpener.h"
#include "pipeline/services/Services.h"

namespace {

// A new parent list is written as this tag, a count and the parents; a list already in the save
// table is written as the other tag and its index.
constexpr char kNewListTag = ':';
constexpr char kListReferenceTag = '@';
// The restore slot that the parent list takes names no object: a stored back reference
// to it fails the restore.
constexpr uint16_t kNoClassId = 0;
// Version, add-on list id, type and mode, the list tag and the list's count or index.
constexpr uint32_t kFixedOwnPartBytes = 4 * model::kWordBytes + 1 + model::kWordBytes;

GState* NewEmptyState() { return new GState(GPeripheral::kPeripheralStateId); }

bool BothAbsentOrEquivalent(const MPersistentObject* a, const MPersistentObject* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->IsEquivalentTo(b);
}

bool IsPeripheral(const OLCollectable* object) { return dynamic_cast<const GPeripheral*>(object) != nullptr; }

// Without a restore in progress there is no table and the answer is 0. RestoreParents compares two
// answers to see whether reading an object added a slot.
uint32_t RestoredSlots() {
  const OLRestoreTable* table = OLRestoreTableScope::Current();
  return table == nullptr ? 0 : table->Count();
}

// The parent list stands in the save table under its own address, as the stored format
// numbers it among the objects.
const OLCollectable* ListKey(const std::vector<GPeripheral*>& list) {
  // The address serves only as a key: no OLCollectable lives there, so the pointer must never be
  // followed.
  return reinterpret_cast<const OLCollectable*>(&list);
}

// Steps to the next child and holds it in `child`: a composite kept on disk loads it
// (the step and the load under one hold of the file's lock), one in memory lends it.
bool NextChild(MCountedPtrIterator& children, MNullIterator* stored, MCountedRef& child) {
  if (stored != nullptr) return stored->AdvanceCounted(child);
  if (!children.Advance()) return false;
  child.Reset(children.Current());
  return true;
}

}  // namespace

GPeripheral::GPeripheral() : GPeripheral(0) {}

GPeripheral::GPeripheral(const int32_t& id)
    : PersistablePart(id),
      currentState_(NewEmptyState()),
      defaultState_(NewEmptyState()),
      attributes_(new GConfiguration(kAttributeSetId)) {}

GPeripheral::GPeripheral(const OLCString& name, MPersistentObject* defaultState, MPersistentObject* attributes,
                         const int32_t& id, int32_t addOnListId, int32_t addOnType, int32_t addOnMode)
    : PersistablePart(id), name_(name), addOnListId_(addOnListId), addOnType_(addOnType), addOnMode_(addOnMode) {
  SetAttributes(attributes != nullptr ? attributes : new GConfiguration(kAttributeSetId));
  SetDefaultState(defaultState != nullptr ? defaultState : new GState());
  // Only a placeholder: Reset replaces it at once with a deep copy of the default state.
  SetCurrentState(new GState());
  Reset();
}

// The list leaves out the channel, its ownership mark, the job state and the cached states, which
// are not carried from one peripheral to another.
GPeripheral::GPeripheral(const GPeripheral& other)
    : PersistablePart(other),
      name_(other.name_),
      parents_(other.parents_),
      addOnListId_(other.addOnListId_),
      addOnType_(other.addOnType_),
      addOnMode_(other.addOnMode_),
      currentState_(other.currentState_),
      defaultState_(other.defaultState_),
      attributes_(other.attributes_),
      enabled_(other.enabled_) {}

GPeripheral& GPeripheral::operator=(const GPeripheral& other) {
  // An equivalent peripheral is left entirely alone, so its channel and cached states survive the
  // assignment.
  if (this == &other || IsEquivalentTo(&other)) return *this;
  GAttribute::operator=(other);
  name_ = other.name_;
  parents_ = other.parents_;
  addOnListId_ = other.addOnListId_;
  addOnType_ = other.addOnType_;
  addOnMode_ = other.addOnMode_;
  currentState_.Assign(other.currentState_);
  defaultState_.Assign(other.defaultState_);
  attributes_.Assign(other.attributes_);
  enabled_ = other.enabled_;
  // The caches still point into the state just replaced, and the channel belongs to the job this
  // peripheral was running, so both go.
  ClearCachedStates();
  DropOwnedChannel();
  channel_ = nullptr;
  SetIdle();
  return *this;
}

GPeripheral::~GPeripheral() { DropOwnedChannel(); }

// Leaves channel_ as it was, so a caller that goes on using the peripheral sets it to null or to
// another channel.
void GPeripheral::DropOwnedChannel() {
  if (OwnsChannel()) delete channel_;
  ownsChannel_ = 0;
}

// The held objects and the parents are visited in the order in which SaveOwnPart writes them, and
// the list takes its table entry at the same point, so both runs number the objects alike.
uint32_t GPeripheral::StoredSize() const {
  OLSaveTableScope table;
  uint32_t size = GAttribute::StoredSize() + kFixedOwnPartBytes + model::TextStoredSize(name_);
  for (const GCountedPtr* held : {&defaultState_, &currentState_, &attributes_}) {
    size += model::ReferenceSize(held->Target());
  }
  int32_t index = 0;
  if (table->AddObject(ListKey(parents_), index)) {
    for (const GPeripheral* parent : parents_) size += model::ReferenceSize(parent);
  }
  return size;
}

template <class Medium>
void GPeripheral::SaveParents(Medium& medium) const {
  OLSaveTableScope table;
  int32_t index = 0;
  if (!table->AddObject(ListKey(parents_), index)) {
    model::WriteField(medium, kListReferenceTag);
    model::WriteField(medium, index);
    return;
  }
  model::WriteField(medium, kNewListTag);
  model::WriteField(medium, static_cast<uint32_t>(parents_.size()));
  for (const GPeripheral* parent : parents_) model::WriteObject(medium, parent);
}

template <class Medium>
void GPeripheral::SaveOwnPart(Medium& medium) const {
  // RestoreOwnPart reads in exactly this order. The enabled flag, the job state and the channel
  // are not stored.
  model::WriteVersionWord(medium, kVersion);
  for (const GCountedPtr* held : {&defaultState_, &currentState_, &attributes_}) {
    model::WriteObject(medium, held->Target());
  }
  SaveParents(medium);
  model::WriteField(medium, name_);
  model::WriteField(medium, static_cast<uint32_t>(addOnListId_));
  model::WriteField(medium, addOnType_);
  model::WriteField(medium, addOnMode_);
}

// Parents are peripherals read before (back references): the list does not own them, so
// a parent stored whole, a list named by reference or anything but a peripheral is
// damaged data. The stored count sizes nothing: parents are appended as they arrive.
template <class Medium>
bool GPeripheral::RestoreParents(Medium& medium, std::vector<GPeripheral*>& parents) {
  char tag = 0;
  if (!model::ReadField(medium, tag)) return false;
  OLRestoreTable* table = OLRestoreTableScope::Current();
  if (tag != kNewListTag || table == nullptr) {
    model::FailRestore(medium);
    return false;
  }
  // Takes the slot that the list has in the save table; without it the indexes of later objects
  // would be off by one.
  table->AppendClassId(kNoClassId);
  uint32_t count = 0;
  if (!model::ReadField(medium, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // A back reference adds no slot. If the table holds 5 slots before the read and 6 after it,
    // the parent was stored whole and is refused.
    const uint32_t before = RestoredSlots();
    OLCollectable* parent = nullptr;
    if (!OLTryRestoreObject(medium, parent, &IsPeripheral) || parent == nullptr || RestoredSlots() != before) {
      model::FailRestore(medium);
      return false;
    }
    parents.push_back(static_cast<GPeripheral*>(parent));
  }
  return true;
}

// Everything is read into temporaries and taken over only when all of it arrived; a
// restored peripheral is idle, with no cached states.
template <class Medium>
void GPeripheral::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  GCountedPtr defaultState;
  GCountedPtr currentState;
  GCountedPtr attributes;
  std::vector<GPeripheral*> parents;
  OLCString name;
  uint32_t addOnListId = 0;
  int32_t addOnType = 0;
  int32_t addOnMode = 0;
  if (!model::RestoreHeldChild<GState>(medium, defaultState, true) ||
      !model::RestoreHeldChild<GState>(medium, currentState, true) ||
      !model::RestoreHeldChild<MPersistentObject>(medium, attributes, true) || !RestoreParents(medium, parents) ||
      !model::ReadField(medium, name) || !model::ReadField(medium, addOnListId) ||
      !model::ReadField(medium, addOnType) || !model::ReadField(medium, addOnMode)) {
    return;
  }
  defaultState_.Swap(defaultState);
  currentState_.Swap(currentState);
  attributes_.Swap(attributes);
  parents_.swap(parents);
  name_ = name;
  // Stored unsigned and turned back here: an id of -1 is written as 4294967295 and returns as -1.
  addOnListId_ = static_cast<int32_t>(addOnListId);
  addOnType_ = addOnType;
  addOnMode_ = addOnMode;
  ClearCachedStates();
  SetIdle();
}

// Parents are compared as pointers in list order, whereas the states and attributes are compared
// by content. The channel and the cached states play no part.
bool GPeripheral::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* peripheral = dynamic_cast<const GPeripheral*>(other);
  return peripheral != nullptr && MPersistentObject::IsEquivalentTo(other) && name_ == peripheral->name_ &&
         jobState_ == peripheral->jobState_ && addOnListId_ == peripheral->addOnListId_ &&
         addOnType_ == peripheral->addOnType_ && addOnMode_ == peripheral->addOnMode_ &&
         enabled_ == peripheral->enabled_ && parents_ == peripheral->parents_ &&
         BothAbsentOrEquivalent(GetDefaultState(), peripheral->GetDefaultState()) &&
         BothAbsentOrEquivalent(GetCurrentState(), peripheral->GetCurrentState()) &&
         BothAbsentOrEquivalent(GetAttributes(), peripheral->GetAttributes());
}

// The states and the attributes are replaced by deep copies, so that later merges into the copy's
// current state do not reach this peripheral.
MPersistentObject* GPeripheral::DeepCopy() const {
  MPersistentObject* copy = CreateCopy();
  auto* peripheral = dynamic_cast<GPeripheral*>(copy);
  if (peripheral == nullptr) return copy;
  peripheral->currentState_.Reset(currentState_.DeepCopyTarget());
  peripheral->defaultState_.Reset(defaultState_.DeepCopyTarget());
  peripheral->attributes_.Reset(attributes_.DeepCopyTarget());
  peripheral->ClearCachedStates();
  return copy;
}

// Applies every attribute of the current state, in order; the last failure is the answer.
uint16_t GPeripheral::ApplyTo(GPeripheral* peripheral) {
  // With results 3, 0 and 5 the answer is 5, and a failure does not stop the attributes after it.
  // The changed flags are not asked: each attribute is applied.
  uint16_t status = 0;
  MPersistentObject* state = GetCurrentState();
  if (state != nullptr && peripheral != nullptr) {
    std::unique_ptr<MCountedPtrIterator> children(state->NewIterator());
    while (children->Advance()) {
      auto* attribute = dynamic_cast<GAttribute*>(children->Current());
      uint16_t result = attribute == nullptr ? 0 : attribute->ApplyTo(peripheral);
      if (result != 0) status = result;
    }
  }
  SetChanged(0);
  return status;
}

// A disabled peripheral hands the command back as it came: taking and giving up a
// reference around that would change nothing.
GCommand* GPeripheral::PutCommand(GCommand* command) {
  if (command == nullptr || !IsEnabled()) return command;
  GCommandRef held(command);
  // Cleared first, so that a flag found set on return tells PutComposite that this pass changed
  // the command.
  command->SetChanged(0);
  if (command->AsComposite() != nullptr) held = PutComposite(held);
  GCommand* current = held.Get();
  const uint16_t classId = current->ClassId();
  // What PutComposite gave back is either the composite, which is not executed itself, or an error
  // command. Error commands and a GNoCommand go through without touching the state.
  if (current->AsComposite() == nullptr && classId != GNoCommand::kClassId && classId != GErrorCommand::kClassId) {
    if (MPersistentObject* state = current->GetState()) {
      // The state is merged and applied before the command is executed, since the device operation
      // works under the attributes in force.
      MergeCommandState(state);
      ApplyChangedAttributes(state->Id());
    }
    held = ExecuteCommand(held);
  }
  // Handing out the plain pointer must not delete the command; when this was the last reference it
  // goes back unheld and the caller takes it over.
  return held.ReleaseWithoutDelete();
}

GCommandRef GPeripheral::ExecuteCommand(const GCommandRef& command) {
  GCommandRef result(command);
  GCommand* executed = result.Get();
  if (executed == nullptr) return result;
  const uint16_t status = executed->Execute(this);
  // A failed command is wrapped and not dropped: status 7 gives an error command made from 7 and
  // the command. PutComposite recognises it by its class id.
  if (status != 0) result = new GErrorCommand(status, executed, 0);
  return result;
}

// A composite kept on disk hands out no children in memory: each child is loaded from
// its file as a fresh copy, and a child that came back changed is stored back there.
// The reference to the child keeps it alive while it is passed on, lent or loaded. A
// file that cannot be read back whole (a child that does not load, a file that failed
// to open or whose bytes changed since it was written) fails the composite: what it
// holds is not what was put into it.
GCommandRef GPeripheral::PutComposite(const GCommandRef& composite) {
  GCommandRef held(composite);
  std::unique_ptr<MCountedPtrIterator> children(held->NewIterator());
  auto* onDisk = held->IsDerivedFrom(GCommandCompositeOnDisk::kClassId)
                     ? static_cast<GCommandCompositeOnDisk*>(held.Get())
                     : nullptr;
  MNullIterator* stored = onDisk != nullptr ? dynamic_cast<MNullIterator*>(children.get()) : nullptr;
  MCountedRef loaded;
  // If the peripheral gets disabled on the way, the remaining children are not passed on.
  while (IsEnabled() && NextChild(*children, stored, loaded)) {
    if (stored != nullptr && !loaded) return GCommandRef(new GErrorCommand(GCommandCompositeOnDisk::kUnreadable, held.Get(), 0));
    auto* child = KnownCast<GCommand>::From(loaded.Get());
    if (child == nullptr) continue;
    GCommandRef result(PutCommand(child));
    // The first error ends the pass: if the second of three children fails, its error command
    // becomes the answer for the whole composite and the third is never passed.
    if (result && result->ClassId() == GErrorCommand::kClassId) return result;
    // A null result leaves the child where it is. Otherwise the child is put back only when a
    // different object was returned or its flag was set, which spares a composite on disk needless
    // writes.
    if (result && (result.Get() != child || child->IsNotEquivalentTo(result.Get()) || result->Changed() != 0)) {
      result->SetChanged(0);
      if (stored != nullptr) {
        stored->ReplaceCurrentCounted(MCountedRef(result.Get()));
      } else {
        children->ReplaceCurrent(result.Get());
      }
      // The child's flag was cleared and the composite's is set instead, so that an enclosing
      // composite sees that this one changed.
      held->SetChanged(1);
    }
  }
  if (onDisk != nullptr && onDisk->HadError() != 0) {
    return GCommandRef(new GErrorCommand(GCommandCompositeOnDisk::kUnreadable, held.Get(), 0));
  }
  return held;
}

// Class tests go through the class-id chain: cheaper than a dynamic cast on every
// command.
void GPeripheral::MergeCommandState(MPersistentObject* state) {
  if (state == nullptr || !state->IsDerivedFrom(GAttribute::kClassId)) return;
  MPersistentObject* own = FindState(state->Id());
  if (own == nullptr || !own->IsDerivedFrom(GAttribute::kClassId)) return;
  static_cast<GAttribute*>(own)->AssignFrom(static_cast<GAttribute*>(state));
}

// Only these three ids have a cache; null tells FindState to answer with the whole current state.
GCountedPtr* GPeripheral::CachedStateSlot(int32_t stateId) {
  switch (stateId) {
    case kGraphicStateId:
      return &graphicState_;
    case kPageStateId:
      return &pageState_;
    case kJobStateId:
      return &documentState_;
    default:
      return nullptr;
  }
}

// Gives the part of the current state with this id. For a cached id that is missing, an empty
// state is made and added, so the answer is null only when there is no current state. A reference
// count of 0 stands for one holder: a part held by both the current state and the cache has at
// least 1 and is answered from the cache.
MPersistentObject* GPeripheral::FindState(const int32_t& stateId) {
  MPersistentObject* current = GetCurrentState();
  GCountedPtr* slot = CachedStateSlot(stateId);
  if (slot == nullptr || current == nullptr) return current;
  // A cached state that only the cache still holds was replaced inside the current
  // state by a merge: it is looked up again.
  if (!slot->IsEmpty() && slot->Target()->RefCount() > 0) return slot->Target();
  MPersistentObject* found = current->FindById(stateId);
  if (found == nullptr) {
    found = new GState(stateId);
    current->Add(found);
  }
  slot->Reset(found);
  return found;
}

// A changed transform of the graphic state is applied first and marks the whole state
// changed, so that everything drawn after it is set again under the new transform.
void GPeripheral::ApplyChangedAttributes(const int32_t& stateId) {
  MPersistentObject* found = FindState(stateId);
  if (found == nullptr || !found->IsDerivedFrom(GAttributeComposite::kClassId)) return;
  auto* state = static_cast<GAttributeComposite*>(found);
  if (stateId == kGraphicStateId) {
    MPersistentObject* transformObject = state->FindByClassId(GTransformAttribute::kClassId);
    auto* transform = transformObject != nullptr && transformObject->IsDerivedFrom(GAttribute::kClassId)
                          ? static_cast<GAttribute*>(transformObject)
                          : nullptr;
    if (transform != nullptr && transform->Changed() != 0) {
      (void)transform->ApplyTo(this);
      state->MarkAllChanged();
      // Marking everything also marked the transform, so its flag is cleared afterwards; otherwise
      // the loop below would apply it a second time.
      transform->SetChanged(0);
    }
  }
  const MCountedPtrVector& children = state->Children();
  // Applies what is marked, in the order of the children. The statuses are dropped, so an
  // attribute that fails does not keep the command from being executed.
  for (int32_t i = 0; i < children.Count(); ++i) {
    auto* attribute = static_cast<GAttribute*>(children.At(i)->Target());
    if (attribute != nullptr && attribute->Changed() != 0) (void)attribute->ApplyTo(this);
  }
}

// Needed whenever currentState_ gets another object: a slot left filled could answer FindState
// with a part of the old state.
void GPeripheral::ClearCachedStates() {
  graphicState_.Reset();
  pageState_.Reset();
  documentState_.Reset();
}

// The id of the given object is overwritten. The current state does not follow until Reset copies
// the default into it.
void GPeripheral::SetDefaultState(MPersistentObject* state) {
  if (state != nullptr) state->SetId(kPeripheralStateId);
  defaultState_.Reset(state);
}

void GPeripheral::SetCurrentState(MPersistentObject* state) {
  if (state != nullptr) state->SetId(kPeripheralStateId);
  currentState_.Reset(state);
  ClearCachedStates();
}

void GPeripheral::SetAttributes(MPersistentObject* attributes) {
  attributes_.Reset(attributes);
  ChildChanged(this);
}

MPersistentObject* GPeripheral::TakeDefaultState() { return defaultState_.Exchange(NewEmptyState()); }

MPersistentObject* GPeripheral::TakeCurrentState() {
  // The caches go first, so that they no longer count as holders of parts of the state being
  // handed over.
  ClearCachedStates();
  return currentState_.Exchange(NewEmptyState());
}

MPersistentObject* GPeripheral::TakeAttributes() {
  MPersistentObject* taken = attributes_.Exchange(new GConfiguration(kAttributeSetId));
  ChildChanged(this);
  return taken;
}

// Makes a fresh start: enabled, with a current state copied from the default and no channel. The
// copy is deep because merges change the current state in place and must leave the default as it
// is.
void GPeripheral::Reset() {
  Enable();
  MPersistentObject* fresh = defaultState_.DeepCopyTarget();
  if (fresh != nullptr) fresh->SetId(kPeripheralStateId);
  currentState_.Reset(fresh);
  ClearCachedStates();
  ChildChanged(this);
  DropOwnedChannel();
  channel_ = nullptr;
}

void GPeripheral::SetName(const OLCString& name) { name_ = name; }

// The list does not own the parents. One added twice is told twice and needs two RemoveParent
// calls.
void GPeripheral::AddParent(GPeripheral* parent) { parents_.push_back(parent); }

void GPeripheral::RemoveParent(GPeripheral* parent) {
  auto found = std::find(parents_.begin(), parents_.end(), parent);
  if (found != parents_.end()) parents_.erase(found);
}

void GPeripheral::ChildChanged(GPeripheral*) {
  // Breaks cycles: when two peripherals are each other's parent, the call that comes back to the
  // first one returns at once.
  if (notifying_) return;
  notifying_ = true;
  // A copy: a parent may change this peripheral's parent list while it is told.
  const std::vector<GPeripheral*> parents = parents_;
  for (GPeripheral* parent : parents) parent->ChildChanged(this);
  notifying_ = false;
}

void GPeripheral::InsertAddOnProxies() {
  // These tests come before any child is moved, so without a proxy mode, attributes or a list the
  // children stay as they are.
  if (addOnMode_ == kNoAddOnProxies || attributes_.IsEmpty()) return;
  MPersistentObject* list = attributes_->FindById(addOnListId_);
  if (list == nullptr) return;
  GAttributeComposite configured;
  // The configured children are taken out and put back last, so that the proxies are added ahead
  // of them. With children X and Y and add-ons A and B, the calls to Add come in the order A, B,
  // X, Y.
  while (MPersistentObject* child = FindDerivedFrom(kClassId)) {
    MPersistentObject* removed = Remove(child);
    // A child that is found but cannot be removed would otherwise be found again forever.
    if (removed == nullptr) break;
    configured.Add(removed);
  }
  std::unique_ptr<MCountedPtrIterator> names(list->NewIterator());
  while (names->Advance()) {
    auto* name = dynamic_cast<GStringAttribute*>(names->Current());
    if (name == nullptr) continue;
    OLWString moduleName;
    NarrowToWide(name->Value(), moduleName);
    auto proxy = std::make_unique<GPeripheralProxy>(moduleName, addOnType_, addOnMode_);
    if (proxy->HoldsAddOn()) Add(proxy.release());
  }
  const MCountedPtrVector& children = configured.Children();
  // The local composite still holds the children while they are added, so none is without a holder
  // in between.
  for (int32_t i = 0; i < children.Count(); ++i) Add(children.At(i)->Target());
}

void GPeripheral::RemoveAddOnProxies() {
  if (addOnMode_ == kNoAddOnProxies) return;
  bool removedOne = true;
  while (removedOne) {
    removedOne = false;
    // The iterator is given up after a removal and the search starts again with a new one. Two
    // proxies take three passes, the last of which finds none.
    std::unique_ptr<MCountedPtrIterator> children(NewIterator());
    while (children->Advance()) {
      MPersistentObject* child = children->Current();
      if (child == nullptr || child->ClassId() != GPeripheralProxy::kClassId) continue;
      std::unique_ptr<MPersistentObject> removed(Remove(child));
      removedOne = removed != nullptr;
      break;
    }
  }
}

// Borrows the channel the command brings, or opens one and owns it. A channel opened here is put
// into the command, so a peripheral that gets the same command later borrows it and does not start
// the document again.
uint16_t GPeripheral::OpenJobChannel(GDocumentStart* command) {
  DropOwnedChannel();
  channel_ = command->GetChannel();
  if (channel_ == nullptr) {
    pipeline::JobDriver* driver = command->GetDriver();
    // The driver's own opener goes before the installed one; without a driver no port is opened.
    pipeline::PortOpener* opener = driver == nullptr ? nullptr : driver->GetPortOpener();
    if (opener == nullptr) opener = pipeline::Services::InstalledPortOpener();
    if (opener != nullptr && driver != nullptr) channel_ = opener->OpenPort(driver, command->OutputName(), 0);
    ownsChannel_ = channel_ == nullptr ? 0 : 1;
    // Ownership is already set, so a channel that was handed over but is not open is still deleted
    // by DropOwnedChannel later.
    if (channel_ == nullptr || !channel_->IsOpen()) return kChannelNotOpened;
    command->SetChannel(channel_);
  }
  return OwnsChannel() ? channel_->StartDocument(command->DocumentName()) : 0;
}

// A borrowed channel is left to its owner, and the answer is then 0.
uint16_t GPeripheral::EndOwnedChannel(bool abort) {
  if (!OwnsChannel() || channel_ == nullptr) return 0;
  const uint16_t status = abort ? channel_->Abort() : channel_->Close();
  DropOwnedChannel();
  channel_ = nullptr;
  return status;
}

void GPeripheral::SetInDocument() { jobState_ = kInDocument; }
void GPeripheral::SetIdle() { jobState_ = kIdle; }
void GPeripheral::SetInPage() { jobState_ = kInPage; }
MPersistentObject* GPeripheral::GetCurrentState() const { return currentState_.Target(); }
MPersistentObject* GPeripheral::GetDefaultState() const { return defaultState_.Target(); }
MPersistentObject* GPeripheral::GetAttributes() const { return attributes_.Target(); }
OLCString GPeripheral::GetName() const { return name_; }
// False while a page is open, since a page has a job state of its own.
bool GPeripheral::IsInDocument() const { return jobState_ == kInDocument; }
bool GPeripheral::IsInPage() const { return jobState_ == kInPage; }
bool GPeripheral::CanScalePages() const { return true; }

GPeripheral::PageScale GPeripheral::GetPageScale(MPersistentObject*, MPersistentObject*, int32_t, int32_t*) {
  return {1.0f, 1.0f};
}

uint32_t GPeripheral::GetPageFlags() { return 0; }

// A status of 0 makes ExecuteCommand return the command itself, so a command whose operation is
// not overridden passes through without an error.
uint16_t GPeripheral::DrawArc(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawChord(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawEllipse(GGraphic*) { return 0; }
uint16_t GPeripheral::EndScanLines(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPath(GPathGraphic*) { return 0; }
uint16_t GPeripheral::DrawPie(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolyBezier(GPolyBezierGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolyBezierTo(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolyline(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolylineTo(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawPolygon(GPolygonGraphic*) { return 0; }
uint16_t GPeripheral::DrawRectangle(GRectangleGraphic*) { return 0; }
uint16_t GPeripheral::DrawRaster(GRasterGraphic*) { return 0; }
uint16_t GPeripheral::DrawRoundRectangle(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawScanLine(GGraphic*) { return 0; }
uint16_t GPeripheral::BeginScanLines(GGraphic*) { return 0; }
uint16_t GPeripheral::DrawText(GTextStringGraphic*) { return 0; }
uint16_t GPeripheral::DownloadFace(GDownloadFace*) { return 0; }

// Only records the job state; opening the channel is the work of OpenJobChannel.
uint16_t GPeripheral::StartDocument(GDocumentStart*) {
  SetInDocument();
  return 0;
}

uint16_t GPeripheral::EndDocument(GDocumentEnd*) {
  SetIdle();
  return 0;
}

uint16_t GPeripheral::FlushDocument(GCommand*) { return 0; }

uint16_t GPeripheral::StartPage(GPageStart*) {
  SetInPage();
  return 0;
}

// The document goes on after a page, so the state returns to in document and not to idle.
uint16_t GPeripheral::EndPage(GPageEnd*) {
  SetInDocument();
  return 0;
}

// An owned channel is aborted but kept; EndOwnedChannel or DropOwnedChannel deletes it. A borrowed
// one is not touched.
uint16_t GPeripheral::AbortJob(GJobAbort*) {
  SetIdle();
  return OwnsChannel() && channel_ != nullptr ? channel_->Abort() : 0;
}

uint16_t GPeripheral::HandleError(GErrorCommand*) { return 0; }
uint16_t GPeripheral::PassThrough(GPassThroughCommand*) { return 0; }
uint16_t GPeripheral::DownloadHeader(GDownloadHeaderCommand*) { return 0; }
uint16_t GPeripheral::ReservedJobOperation1(GCommand*) { return 0; }
uint16_t GPeripheral::ReservedJobOperation2(GCommand*) { return 0; }

// ApplyChangedAttributes drops the status of these setters, whereas ApplyTo reports the last one
// that is not 0.
uint16_t GPeripheral::SetBrush(GBrush*) { return 0; }
uint16_t GPeripheral::SetCap(GCap*) { return 0; }
uint16_t GPeripheral::SetClipToPage(GClipToPage*) { return 0; }
uint16_t GPeripheral::SetClipToPath(GClipToPath*) { return 0; }
uint16_t GPeripheral::SetClipToRectangle(GClipToRectangle*) { return 0; }
uint16_t GPeripheral::SetClipToSingleRectangle(GClipToSingleRectangle*) { return 0; }
uint16_t GPeripheral::SetColorMap(GColorMap*) { return 0; }
uint16_t GPeripheral::SetDashedPen(GDashedPen*) { return 0; }
uint16_t GPeripheral::SetFillMode(GFillMode*) { return 0; }
uint16_t GPeripheral::SetHalftone(GHalftone*) { return 0; }
uint16_t GPeripheral::SetHalftoneEnhanced(GHalftoneEnhanced*) { return 0; }
uint16_t GPeripheral::SetNeutralGrays(GNeutralGrays*) { return 0; }
uint16_t GPeripheral::SetEdgeControl(GEdgeControl*) { return 0; }
uint16_t GPeripheral::SetSRGBColor(GSRGBColor*) { return 0; }
uint16_t GPeripheral::SetSRGBExtension(GSRGBExtension*) { return 0; }
uint16_t GPeripheral::ReservedSetter(GAttribute*) { return 0; }
uint16_t GPeripheral::SetJoint(GJoint*) { return 0; }
uint16_t GPeripheral::SetMiterJoint(GMiterJoint*) { return 0; }
uint16_t GPeripheral::SetNoBrush(GNoBrush*) { return 0; }
uint16_t GPeripheral::SetNoPen(GNoPen*) { return 0; }
uint16_t GPeripheral::SetPen(GPen*) { return 0; }
uint16_t GPeripheral::SetRasterOperation(GRasterOperation*) { return 0; }
uint16_t GPeripheral::SetValueAttribute(GValueAttribute*) { return 0; }
uint16_t GPeripheral::SetStringAttribute(GStringAttribute*) { return 0; }
uint16_t GPeripheral::SetEnumAttribute(GEnumAttribute*) { return 0; }
uint16_t GPeripheral::SetRangeAttribute(GRangeAttribute*) { return 0; }
uint16_t GPeripheral::SetPCLXLWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetPcl5eWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetPostScriptWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetPJLWriter(GPeripheral*) { return 0; }
uint16_t GPeripheral::SetMedia(GMedia*) { return 0; }
uint16_t GPeripheral::SetTray(GTray*) { return 0; }
uint16_t GPeripheral::SetTransform(GTransformAttribute*) { return 0; }

template class PersistablePart<GPeripheral, GAttribute>;
