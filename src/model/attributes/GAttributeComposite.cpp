/*
 * Keeps an ordered vector of counted pointers to attributes and makes the group behave as one
 * attribute. Find, remove, replace and collect operations pass two things to the shared helpers: a
 * test for a direct child, and a call that hands the same request down to that child, which is how
 * nested composites are reached. Children enter through Add or through a restore, and both check
 * that the object is an attribute, because applying and marking cast the children without a check.
 * Changed flags steer ApplyTo: an unmarked child is passed over, and the group's own flag is
 * cleared at the end.
 */
#include "model/attributes/GAttributeComposite.h"

#include <memory>

#include "model/core/ChildPersistence.h"
#include "model/core/ChildWalk.h"
#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrVectorIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GAttributeComposite>,
                                       GAttributeComposite::kClassId, "GAttributeComposite");

bool IsAttribute(const MPersistentObject* object) { return object->IsDerivedFrom(GAttribute::kClassId); }

// An empty vector passes, while a counted pointer without a target fails the whole set.
bool AllAttributes(const MCountedPtrVector& children) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    const MPersistentObject* child = children.At(i)->Target();
    if (child == nullptr || !IsAttribute(child)) return false;
  }
  return true;
}

// The cast is unchecked and relies on the tests in Add and RestoreAttributes. Code that puts
// children in by another way must keep to attributes too. A missing target comes back as null,
// which the callers test for.
GAttribute* AttributeAt(MCountedPtrVector& children, int32_t i) {
  return static_cast<GAttribute*>(children.At(i)->Target());
}

// Restored children replace the present ones only when every one of them arrived and is
// an attribute: the composite's operations treat each child as one.
template <class Medium>
void RestoreAttributes(Medium& medium, MCountedPtrVector& children) {
  // Reading goes into a separate vector, so a restore that stops halfway or brings a wrong object
  // leaves the present children untouched. The swap comes last, after both checks, and the old
  // children go away with the local vector.
  MCountedPtrVector restored(model::kResetChildCapacity);
  if (!model::RestoreChildren(medium, restored)) return;
  if (!AllAttributes(restored)) {
    model::FailRestore(medium);
    return;
  }
  children.Swap(restored);
}

}  // namespace

GAttributeComposite::GAttributeComposite() : children_(kInitialCapacity) {}

GAttributeComposite::GAttributeComposite(const int32_t& id) : Persistable(id), children_(kInitialCapacity) {}

GAttributeComposite::GAttributeComposite(const GAttributeComposite& other)
    : Persistable(other), children_(other.children_) {}

GAttributeComposite::~GAttributeComposite() = default;

// Has to match what is saved: the base part, one version word, then the children.
uint32_t GAttributeComposite::StoredSize() const {
  OLSaveTableScope table;
  return GAttribute::StoredSize() + model::kWordBytes + model::ChildrenStoredSize(children_);
}

template <class Medium>
void GAttributeComposite::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::SaveChildren(medium, children_);
}

template <class Medium>
void GAttributeComposite::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) RestoreAttributes(medium, children_);
}

// Class and id are compared before the children, so the deeper comparison runs only for likely
// matches. The composite's own changed flag is not looked at here.
bool GAttributeComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* composite = dynamic_cast<const GAttributeComposite*>(other);
  return composite != nullptr && model::ChildrenEquivalent(children_, composite->children_);
}

bool GAttributeComposite::HoldsChild(const MPersistentObject* object) const {
  return model::HoldsChild(children_, object);
}

// Takes over the object: it ends up either in a counted pointer or deleted, so a caller must not
// use it after handing in something that is not an attribute. The test for a present child comes
// first, because wrapping the same address again would list it twice.
void GAttributeComposite::Add(MPersistentObject* object) {
  if (object == nullptr || object == this || HoldsChild(object)) return;
  if (!IsAttribute(object)) {
    delete object;
    return;
  }
  children_.Append(GCountedPtr(object));
}

// The first function tests a child itself, the second repeats the request inside that child. The
// other remove, replace and find methods follow the same pattern and differ only in the test.
MPersistentObject* GAttributeComposite::Remove(const MPersistentObject* object) {
  return model::RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->Remove(object); });
}

MPersistentObject* GAttributeComposite::RemoveById(const int32_t& id) {
  return model::RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->RemoveById(id); });
}

MPersistentObject* GAttributeComposite::RemoveByClassId(const uint16_t& classId) {
  return model::RemoveFirstMatch(
      children_, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->RemoveByClassId(classId); });
}

// The replacement is given both to the helper, for a match among the direct children, and to the
// nested call, for a match further down.
bool GAttributeComposite::ReplaceById(const int32_t& id, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->ReplaceById(id, replacement); });
}

bool GAttributeComposite::ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->ReplaceByClassId(classId, replacement); });
}

bool GAttributeComposite::Replace(const MPersistentObject* object, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->Replace(object, replacement); });
}

// IsDerivedFrom also accepts objects of derived classes, so this can replace a child that
// ReplaceByClassId with the same id would pass over.
bool GAttributeComposite::ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) {
  return model::ReplaceFirstMatch(
      children_, replacement, [&](MPersistentObject* child) { return child->IsDerivedFrom(classId); },
      [&](MPersistentObject* child) { return child->ReplaceDerivedFrom(classId, replacement); });
}

// Only this composite's references are dropped; a child shared with a shallow copy lives on
// through the copy's counted pointer.
void GAttributeComposite::RemoveAll() { children_.Clear(model::kResetChildCapacity); }

MPersistentObject* GAttributeComposite::FindById(const int32_t& id) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->Id() == id; },
      [&](MPersistentObject* child) { return child->FindById(id); });
}

MPersistentObject* GAttributeComposite::FindByClassId(const uint16_t& classId) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->ClassId() == classId; },
      [&](MPersistentObject* child) { return child->FindByClassId(classId); });
}

MPersistentObject* GAttributeComposite::FindEquivalent(const MPersistentObject* object) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child == object; },
      [&](MPersistentObject* child) { return child->FindEquivalent(object); });
}

MPersistentObject* GAttributeComposite::FindDerivedFrom(const uint16_t& classId) {
  return model::FirstMatch(
      children_, [&](MPersistentObject* child) { return child->IsDerivedFrom(classId); },
      [&](MPersistentObject* child) { return child->FindDerivedFrom(classId); });
}

// No child is tested here: each is asked to add its own matches to the target. The same target is
// returned, whether or not anything was collected.
MPersistentObject* GAttributeComposite::CollectByClassId(const uint16_t& classId, MPersistentObject* target) {
  model::CollectOver(children_, [&](MPersistentObject* child) { child->CollectByClassId(classId, target); });
  return target;
}

MPersistentObject* GAttributeComposite::CollectById(const int32_t& id, MPersistentObject* target) {
  model::CollectOver(children_, [&](MPersistentObject* child) { child->CollectById(id, target); });
  return target;
}

MPersistentObject* GAttributeComposite::CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) {
  model::CollectOver(children_, [&](MPersistentObject* child) { child->CollectDerivedFrom(classId, target); });
  return target;
}

MPersistentObject* GAttributeComposite::NewCollectionById(const int32_t& id) {
  return model::NewCollection<GAttributeComposite>(
      children_, [&](MPersistentObject* child, MPersistentObject* target) { child->CollectById(id, target); });
}

MPersistentObject* GAttributeComposite::NewCollectionByClassId(const uint16_t& classId) {
  return model::NewCollection<GAttributeComposite>(children_, [&](MPersistentObject* child, MPersistentObject* target) {
    child->CollectByClassId(classId, target);
  });
}

MPersistentObject* GAttributeComposite::NewCollectionDerivedFrom(const uint16_t& classId) {
  return model::NewCollection<GAttributeComposite>(children_, [&](MPersistentObject* child, MPersistentObject* target) {
    child->CollectDerivedFrom(classId, target);
  });
}

MPersistentObject* GAttributeComposite::AsComposite() { return this; }

int32_t GAttributeComposite::Count() const { return children_.Count(); }

int32_t GAttributeComposite::NodeCount() const { return model::NodeCountOf(children_); }

// The iterator is newly allocated for each call, and the caller has to delete it.
MCountedPtrIterator* GAttributeComposite::NewIterator() { return new MCountedPtrVectorIterator(this, children_); }

// Adds to the present children and replaces none, unlike the base method. The copies have new
// addresses, so Add does not see them as duplicates: two children here and three in a matching
// source make five, and assigning once more makes eight. The composite's own id and changed flag
// stay as they are.
void GAttributeComposite::AssignFrom(const GAttribute* other) {
  if (other == nullptr) return;
  auto* composite = dynamic_cast<const GAttributeComposite*>(other);
  if (composite == nullptr || other->KindId() != KindId() || other->Id() != Id()) {
    Add(other->CreateCopy());
    return;
  }
  // A composite assigned from itself copies what it held when the assignment began.
  const int32_t count = composite->children_.Count();
  // The bound must be the count taken beforehand, since in a self-assignment each Add lengthens
  // the vector being read. With two children, i takes 0 and 1 and four are held at the end; a
  // fresh count would never be reached.
  for (int32_t i = 0; i < count; ++i) {
    if (const MPersistentObject* child = composite->children_.At(i)->Target()) Add(child->CreateCopy());
  }
}

// A failing child does not stop the others. Statuses 0, 5, 0, 7, 0 give 7: a later zero does not
// wipe out an earlier error, but a later error replaces it.
uint16_t GAttributeComposite::ApplyTo(GPeripheral* peripheral) {
  uint16_t result = 0;
  for (int32_t i = 0; i < children_.Count(); ++i) {
    GAttribute* child = AttributeAt(children_, i);
    // A nested composite is entered only when its own flag is set, so changed attributes below an
    // unmarked one are not applied.
    if (child == nullptr || child->Changed() == 0) continue;
    if (uint16_t status = child->ApplyTo(peripheral); status != 0) result = status;
  }
  // Cleared even when a child reported an error; the returned status is then the only sign of it.
  SetChanged(0);
  return result;
}

// SetChanged is not virtual and touches one object, so a nested composite gets the flag while its
// children keep theirs.
void GAttributeComposite::SetChangedAll(int32_t changed) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    if (GAttribute* child = AttributeAt(children_, i)) child->SetChanged(changed);
  }
  SetChanged(changed);
}

void GAttributeComposite::MarkAllChanged() { SetChangedAll(1); }

void GAttributeComposite::ClearAllChanged() { SetChangedAll(0); }

// Children that the function appends are not visited in this walk, because the upper bound is
// fixed at the start.
void GAttributeComposite::ForEach(ChildFunction function, void* userData) {
  const int32_t count = children_.Count();
  // A function that removes children shortens the walk instead of indexing past the end.
  for (int32_t i = 0; i < count && i < children_.Count(); ++i) function(children_.At(i), userData);
}

// The count is read afresh at each step, unlike in ForEach, so children appended by the test are
// visited as well.
MPersistentObject* GAttributeComposite::FirstThat(ChildTest test, void* userData) {
  for (int32_t i = 0; i < children_.Count(); ++i) {
    GCountedPtr* child = children_.At(i);
    if (test(child, userData) != 0) return child->Target();
  }
  return nullptr;
}

// The save and restore templates are defined only in this source, so the instantiation that the
// header declares extern has to stand here, after them.
template class PersistablePart<GAttributeComposite, GAttribute>;
