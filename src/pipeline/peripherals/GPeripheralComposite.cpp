/*
 * Runs a job's commands through a chain of child peripherals and keeps their states and attributes
 * joined with the composite's. A document start goes to the configured children and refills the
 * active list; later commands walk that list until a document end or job abort comes out of it and
 * empties it. Adding or removing a single child, or replacing the own attributes, goes through
 * ChildChanged, which refills the base attribute set and then tells the parents. The own states
 * and attributes are held apart from the base's, because the base's may be merged with those of
 * the children, and Reset returns to the own ones.
 */
#include "pipeline/peripherals/GPeripheralComposite.h"

#include <memory>
#include <vector>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GState.h"
#include "model/core/FieldPersistence.h"
#include "model/core/GConfiguration.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/GCommand.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GErrorCommand.h"
#include "pipeline/commands/GJobAbort.h"
#include "pipeline/commands/GNoCommand.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPeripheralComposite>,
                                       GPeripheralComposite::kClassId, "GPeripheralComposite");


GState* NewPeripheralState() { return new GState(GPeripheral::kPeripheralStateId); }

// A command can carry others inside it, so a document start or end wrapped in a larger command is
// recognised as well.
bool IsOrContains(GCommand* command, uint16_t classId) {
  return command->ClassId() == classId || command->FindByClassId(classId) != nullptr;
}

// A null answer ends the pass too, so callers may use the command without a null check once this
// has returned false.
bool EndsThePass(const GCommand* command) {
  return command == nullptr || command->ClassId() == GNoCommand::kClassId ||
         command->ClassId() == GErrorCommand::kClassId;
}

// The attribute set drops an attribute equivalent to one it holds by deleting it; a
// child's attribute set is held by the child as well, so it is left out instead.
void AddShared(MPersistentObject* set, MPersistentObject* attributes) {
  if (set == nullptr || attributes == nullptr) return;
  if (attributes->ClassId() != GConfiguration::kClassId) {
    const auto* composite = dynamic_cast<const MPersistentComposite*>(set);
    if (composite != nullptr) {
      const MCountedPtrVector& held = composite->Children();
      for (int32_t i = 0; i < held.Count(); ++i) {
        const MPersistentObject* present = held.At(i)->Target();
        // The first of several equivalent sets stays. As the own attributes are added before the
        // children's, they win over an equivalent set of a child, and an earlier child wins over a
        // later one.
        if (present == attributes || (present != nullptr && present->IsEquivalentTo(attributes))) return;
      }
    }
  }
  set->Add(attributes);
}

bool SameTargets(const GCountedPtr& a, const GCountedPtr& b) { return a.Target() == b.Target(); }

}  // namespace

GPeripheralComposite::GPeripheralComposite() : GPeripheralComposite(0) {}

// The own attributes must be a different object from the base attribute set: RebuildAttributeSet
// empties the base set before it adds the own attributes to it.
GPeripheralComposite::GPeripheralComposite(const int32_t& id)
    : Persistable(id),
      ownCurrentState_(NewPeripheralState()),
      ownDefaultState_(NewPeripheralState()),
      ownAttributes_(new GState(kAttributeSetId)) {
  RebuildAttributeSet();
}

// The own states are the very objects the base holds, so they stay shared until ShareMergedStates
// replaces the base's. The base gets null for its attributes, since the given set is kept as the
// own one.
GPeripheralComposite::GPeripheralComposite(const OLCString& name, MPersistentObject* defaultState,
                                           MPersistentObject* attributes, const int32_t& id, int32_t addOnListId,
                                           int32_t addOnType, int32_t addOnMode)
    : Persistable(name, defaultState, nullptr, id, addOnListId, addOnType, addOnMode),
      ownCurrentState_(GetCurrentState()),
      ownDefaultState_(GetDefaultState()),
      ownAttributes_(attributes != nullptr ? attributes : new GState(kAttributeSetId)) {
  RebuildAttributeSet();
}

// AddParent is not called here, so the shared children go on listing just the parents they had.
GPeripheralComposite::GPeripheralComposite(const GPeripheralComposite& other)
    : Persistable(other),
      ownCurrentState_(other.ownCurrentState_),
      ownDefaultState_(other.ownDefaultState_),
      ownAttributes_(other.ownAttributes_),
      configured_(other.configured_),
      active_(other.active_) {}

// Children are counted and may outlive the composite, while their parent references hold nothing.
// Without this step a surviving child would notify a destroyed parent.
GPeripheralComposite::~GPeripheralComposite() {
  ForEachConfigured([this](GPeripheral& child) { child.RemoveParent(this); });
}

// This has to count exactly what SaveOwnPart writes: the version word, the configured list and the
// three own references. A field added to one must be added to the other.
uint32_t GPeripheralComposite::StoredSize() const {
  OLSaveTableScope table;
  uint32_t size = GPeripheral::StoredSize() + model::kWordBytes + model::ReferenceSize(&configured_);
  for (const GCountedPtr* held : {&ownCurrentState_, &ownDefaultState_, &ownAttributes_}) {
    size += model::ReferenceSize(held->Target());
  }
  return size;
}

template <class Medium>
void GPeripheralComposite::SaveOwnPart(Medium& medium) const {
  // The order of writing is the order in which RestoreOwnPart reads. The active chain is left out
  // because it belongs to a job in progress.
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &configured_);
  for (const GCountedPtr* held : {&ownCurrentState_, &ownDefaultState_, &ownAttributes_}) {
    model::WriteObject(medium, held->Target());
  }
}

// The children list the composite as their parent through plain back references to it,
// which hold nothing; the states it holds must be objects read whole before it. The
// attribute set restored with the peripheral part is kept as it was saved.
template <class Medium>
void GPeripheralComposite::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  active_.RemoveAll();
  if (!model::RestoreObjectInto(medium, &configured_)) return;
  // The rest of the class expects peripherals in this list. A single child of another type empties
  // the whole list and fails the restore.
  for (int32_t i = 0; i < configured_.Count(); ++i) {
    if (dynamic_cast<GPeripheral*>(configured_.Children().At(i)->Target()) == nullptr) {
      configured_.MPersistentComposite::RemoveAll();
      model::FailRestore(medium);
      return;
    }
  }
  // The three references are read into locals and swapped in only when all have been restored, so
  // a failure on the third leaves all three own references as they were.
  GCountedPtr current;
  GCountedPtr defaults;
  GCountedPtr attributes;
  if (!model::RestoreHeldChild<MPersistentObject>(medium, current, true) ||
      !model::RestoreHeldChild<MPersistentObject>(medium, defaults, true) ||
      !model::RestoreHeldChild<MPersistentObject>(medium, attributes, true)) {
    return;
  }
  ownCurrentState_.Swap(current);
  ownDefaultState_.Swap(defaults);
  ownAttributes_.Swap(attributes);
}

// The own states and attributes are compared by identity, not by content. A deep copy with its own
// attribute object is therefore not equivalent to its source.
bool GPeripheralComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* composite = dynamic_cast<const GPeripheralComposite*>(other);
  return composite != nullptr && other->ClassId() == ClassId() && GPeripheral::IsEquivalentTo(other) &&
         SameTargets(ownCurrentState_, composite->ownCurrentState_) &&
         SameTargets(ownDefaultState_, composite->ownDefaultState_) &&
         SameTargets(ownAttributes_, composite->ownAttributes_) && active_.IsEquivalentTo(&composite->active_) &&
         configured_.IsEquivalentTo(&composite->configured_);
}

// The base gives the copy its own current state, default state and attribute set; the
// own references are deep-copied too, keeping the sharing the source has between them.
MPersistentObject* GPeripheralComposite::DeepCopy() const {
  std::unique_ptr<MPersistentObject> made(GPeripheral::DeepCopy());
  auto* copy = dynamic_cast<GPeripheralComposite*>(made.get());
  if (copy == nullptr) return made.release();
  // If the own state is the same object as the base's, the copy's own reference points to the
  // copy's base state instead of a second clone. After ShareMergedStates the two differ, and the
  // own state is cloned separately.
  copy->ownCurrentState_.Reset(ownCurrentState_.Target() == GetCurrentState()
                                   ? copy->GetCurrentState()
                                   : ownCurrentState_.DeepCopyTarget());
  copy->ownDefaultState_.Reset(ownDefaultState_.Target() == GetDefaultState()
                                   ? copy->GetDefaultState()
                                   : ownDefaultState_.DeepCopyTarget());
  copy->ownAttributes_.Reset(ownAttributes_.DeepCopyTarget());
  // Children that came with the base copy are taken out first, so that the deep copies added below
  // do not stand beside them.
  copy->RemoveAll();
  copy->active_.RemoveAll();
  ForEachConfigured([copy](const GPeripheral& child) {
    copy->Add(WithoutParents(dynamic_cast<GPeripheral*>(child.DeepCopy())));
  });
  // Add rebuilds the set for each child, but a composite without children has had no rebuild since
  // its own attributes were replaced.
  copy->RebuildAttributeSet();
  return made.release();
}

void GPeripheralComposite::Add(MPersistentObject* object) {
  if (object == nullptr || object == this) return;
  auto* peripheral = dynamic_cast<GPeripheral*>(object);
  if (peripheral == nullptr) {
    // Only an object with a negative count is deleted here; one with a count of zero or more is
    // left alone.
    if (object->RefCount() < 0) delete object;
    return;
  }
  // The child must be in the list and know its parent before ChildChanged runs, as the rebuild
  // takes attributes from the configured list.
  configured_.Add(peripheral);
  peripheral->AddParent(this);
  ChildChanged(this);
}

// When nothing was found, removed is null: no rebuild takes place, no parent is told, and null
// goes back to the caller.
MPersistentObject* GPeripheralComposite::Detached(MPersistentObject* removed) {
  if (auto* peripheral = dynamic_cast<GPeripheral*>(removed)) {
    peripheral->RemoveParent(this);
    ChildChanged(this);
  }
  return removed;
}

MPersistentObject* GPeripheralComposite::Remove(const MPersistentObject* object) {
  if (dynamic_cast<const GPeripheral*>(object) == nullptr) return nullptr;
  return Detached(configured_.Remove(object));
}

MPersistentObject* GPeripheralComposite::RemoveById(const int32_t& id) {
  return Detached(configured_.RemoveById(id));
}

MPersistentObject* GPeripheralComposite::RemoveByClassId(const uint16_t& classId) {
  return Detached(configured_.RemoveByClassId(classId));
}

// The parent references go first, while the list still leads to the children. The base attribute
// set keeps the sets of the removed children until the next rebuild, and the active chain is not
// touched.
void GPeripheralComposite::RemoveAll() {
  ForEachConfigured([this](GPeripheral& child) { child.RemoveParent(this); });
  configured_.RemoveAll();
}

GCommand* GPeripheralComposite::PutCommand(GCommand* command) {
  if (command == nullptr) return command;
  if (IsOrContains(command, GDocumentStart::kClassId)) return PassDocumentStart(command);
  GCommandRef held(PassThroughActive(command));
  if (EndsThePass(held.Get())) return held.ReleaseWithoutDelete();
  // The test is on what came out of the chain, not on the command that went in. EndsThePass has
  // already ruled out null, which IsOrContains would dereference.
  if (IsOrContains(held.Get(), GDocumentEnd::kClassId) || IsOrContains(held.Get(), GJobAbort::kClassId)) {
    EndActiveChain();
  }
  return held.ReleaseWithoutDelete();
}

// Every enabled configured child sees the document start, whatever an earlier one
// answered; those still enabled afterwards form the job's active chain.
GCommand* GPeripheralComposite::PassDocumentStart(GCommand* command) {
  // This runs before the children are listed, so a proxy placed in the configured chain also
  // receives the document start.
  InsertAddOnProxies();
  active_.RemoveAll();
  GCommandRef held(command);
  std::vector<GPeripheral*> children;
  ForEachConfigured([&children](GPeripheral& child) { children.push_back(&child); });
  for (GPeripheral* child : children) {
    if (!child->IsEnabled()) continue;
    held = GCommandRef(child->PutCommand(held.Get()));
    // The state is asked again because a child may switch itself off on the document start. With A
    // enabled, B disabled and C switching itself off, A and C see the command but only A becomes
    // active.
    if (child->IsEnabled()) active_.Add(child);
  }
  return held.ReleaseWithoutDelete();
}

GCommand* GPeripheralComposite::PassThroughActive(GCommand* command) {
  GCommandRef held(command);
  // The chain is walked from a copy: a child may change the active list while it runs.
  const MPersistentComposite chain(active_);
  const MCountedPtrVector& children = chain.Children();
  for (int32_t i = 0; i < children.Count(); ++i) {
    auto* child = dynamic_cast<GPeripheral*>(children.At(i)->Target());
    if (child == nullptr || !child->IsEnabled()) continue;
    // The answer of one child is the input of the next; assigning it to held lets go of the
    // previous command.
    held = GCommandRef(child->PutCommand(held.Get()));
    if (EndsThePass(held.Get())) break;
  }
  return held.ReleaseWithoutDelete();
}

// Undoes what PassDocumentStart set up, so commands that follow pass through no child until the
// next document start.
void GPeripheralComposite::EndActiveChain() {
  RemoveAddOnProxies();
  active_.RemoveAll();
}

// Replaces both the base's state and the own one. ShareMergedStates calls the base setter directly
// so that the own state stays unmerged.
void GPeripheralComposite::SetDefaultState(MPersistentObject* state) {
  GPeripheral::SetDefaultState(state);
  ownDefaultState_.Reset(state);
}

void GPeripheralComposite::SetCurrentState(MPersistentObject* state) {
  GPeripheral::SetCurrentState(state);
  ownCurrentState_.Reset(state);
}

// The set goes to the own reference, not to the base. The base set is refilled from it by
// ChildChanged.
void GPeripheralComposite::SetAttributes(MPersistentObject* attributes) {
  ownAttributes_.Reset(attributes);
  ChildChanged(this);
}

MPersistentObject* GPeripheralComposite::TakeAttributes() {
  // A new empty configuration takes the place of the old set, so the own attributes are not left
  // null. The rebuild then takes the handed-out set off the base set.
  MPersistentObject* taken = ownAttributes_.Exchange(new GConfiguration(kAttributeSetId));
  ChildChanged(this);
  return taken;
}

void GPeripheralComposite::Reset() {
  ForEachConfigured([](GPeripheral& child) { child.Reset(); });
  // The base gets the own default state back before its own Reset runs, so that Reset does not
  // work from a merged default. The own current state becomes a separate copy, and later changes
  // to it leave the default as it is.
  GPeripheral::SetDefaultState(ownDefaultState_.Target());
  ownCurrentState_.Reset(ownDefaultState_.DeepCopyTarget());
  GPeripheral::Reset();
}

void GPeripheralComposite::RebuildAttributeSet() {
  MPersistentObject* set = GetAttributes();
  if (set == nullptr) return;
  set->RemoveAll();
  AddShared(set, ownAttributes_.Target());
  ForEachConfigured([set](const GPeripheral& child) { AddShared(set, child.GetAttributes()); });
}

// Every child ends up holding the same two state objects, so that a state merged by any
// of them is seen by all.
void GPeripheralComposite::ShareMergedStates() {
  // A source that is null or not an attribute adds nothing. The cast of the target needs no check,
  // because both targets are the GState objects created below.
  auto merged = [](MPersistentObject* target, MPersistentObject* source) {
    auto* attribute = dynamic_cast<GAttribute*>(source);
    if (attribute != nullptr) static_cast<GAttribute*>(target)->AssignFrom(attribute);
  };
  GCountedPtr current(new GState(kPeripheralStateId));
  GCountedPtr defaults(new GState(kPeripheralStateId));
  merged(current.Target(), OwnCurrentState());
  merged(defaults.Target(), OwnDefaultState());
  ForEachConfigured([&](const GPeripheral& child) {
    merged(defaults.Target(), child.GetDefaultState());
    merged(current.Target(), child.GetCurrentState());
  });
  // The qualified calls change only the base's references. With the overrides, the own states
  // would become the merged ones, and the next merge would start from the children's old values.
  GPeripheral::SetCurrentState(current.Target());
  GPeripheral::SetDefaultState(defaults.Target());
  // The states are handed out in a second walk, after every child has been read; otherwise a
  // child's own state could be replaced before it was merged.
  ForEachConfigured([&](GPeripheral& child) {
    child.SetDefaultState(defaults.Target());
    child.SetCurrentState(current.Target());
  });
}

GPeripheral* GPeripheralComposite::WithoutParents(GPeripheral* copy) {
  if (copy == nullptr) return nullptr;
  // The parents are copied to a vector because RemoveParent changes the list that is being walked.
  const std::vector<GPeripheral*> inherited = copy->Parents();
  for (GPeripheral* parent : inherited) copy->RemoveParent(parent);
  return copy;
}

// The base version is named explicitly. A virtual call would come back to the override below,
// which calls this method again without end.
void GPeripheralComposite::NotifyParents() { GPeripheral::ChildChanged(this); }

void GPeripheralComposite::ChildChanged(GPeripheral*) {
  RebuildAttributeSet();
  NotifyParents();
}

// One child that cannot scale makes the answer false. Disabled children count as well, unlike in
// GetPageScale, and an empty chain answers true.
bool GPeripheralComposite::CanScalePages() const {
  bool can = true;
  ForEachConfigured([&can](const GPeripheral& child) { can = can && child.CanScalePages(); });
  return can;
}

GPeripheral::PageScale GPeripheralComposite::GetPageScale(MPersistentObject* jobSettings,
                                                          MPersistentObject* pageSettings, int32_t pageNumber,
                                                          int32_t* mode) {
  PageScale scale{1.0f, 1.0f};
  ForEachConfigured([&](GPeripheral& child) {
    // The factors multiply: 0.5 from one child and 0.5 from the next give 0.25. Once both axes are
    // 0 no further child is asked, but a zero on one axis alone does not stop the others.
    if ((scale.x == 0.0f && scale.y == 0.0f) || !child.IsEnabled()) return;
    const PageScale factor = child.GetPageScale(jobSettings, pageSettings, pageNumber, mode);
    scale.x *= factor.x;
    scale.y *= factor.y;
  });
  return scale;
}

uint32_t GPeripheralComposite::GetPageFlags() {
  uint32_t flags = 0;
  ForEachConfigured([&flags](GPeripheral& child) {
    // The flags are joined bit by bit, so 1 from one child and 4 from another give 5. Disabled
    // children add nothing.
    if (child.IsEnabled()) flags |= child.GetPageFlags();
  });
  return flags;
}

// The part is instantiated here because the bodies of SaveOwnPart and RestoreOwnPart are visible
// only in this file; the header declares the instantiation extern.
template class PersistablePart<GPeripheralComposite, ChildForwarding<GPeripheral>>;
