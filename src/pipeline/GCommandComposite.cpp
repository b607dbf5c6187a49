/*
 * Keeps an ordered list of commands inside one command by forwarding the collection calls to an
 * embedded composite. Its editing methods report through Edited, which raises the changed flag
 * only when something really changed; lookups leave the flag alone. Saving writes a version word
 * and then the children; restoring reads them in that order and refuses a list that holds anything
 * but commands.
 */
#include "pipeline/GCommandComposite.h"

#include <memory>

#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCommandComposite>, GCommandComposite::kClassId,
                                       "GCommandComposite");

// Restored children must all be commands: a stored composite holding anything else is
// damaged, and the restore fails with the children given up.
template <class Medium>
void RefuseAnythingButCommands(Medium& medium, MPersistentComposite& children) {
  // A null child counts as damage too, since IsCommandObject answers false for it. The iterator is
  // not used again once the children are removed.
  std::unique_ptr<MCountedPtrIterator> iterator(children.NewIterator());
  while (iterator->Advance()) {
    if (!GCommand::IsCommandObject(iterator->Current())) {
      children.RemoveAll();
      model::FailRestore(medium);
      return;
    }
  }
}

// An object refused by Add is deleted unless a counted pointer still holds it.
void Refuse(MPersistentObject* object) {
  // A count below zero means that no holder has taken the object, so nobody else would delete it.
  if (object != nullptr && object->RefCount() < 0) delete object;
}

}  // namespace

GCommandComposite::GCommandComposite() : Persistable(0) {}

GCommandComposite::GCommandComposite(const int32_t& id) : Persistable(id) {}

GCommandComposite::GCommandComposite(MPersistentObject* state, const int32_t& id) : Persistable(state, id) {}

// The extra word is the version that SaveOwnPart writes before the children, so the two must
// change together.
uint32_t GCommandComposite::StoredSize() const {
  OLSaveTableScope table;
  return GCommand::StoredSize() + model::kWordBytes + children_.RecursiveStoredSize();
}

template <class Medium>
void GCommandComposite::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &children_);
}

template <class Medium>
void GCommandComposite::RestoreOwnPart(Medium& medium) {
  // The flag is cleared before anything is read, so it is clear even when the restore fails.
  SetChanged(0);
  if (!model::ReadVersion(medium, kVersion)) return;
  if (!model::RestoreObjectInto(medium, &children_)) return;
  RefuseAnythingButCommands(medium, children_);
}

bool GCommandComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Equal class ids are what makes the static_cast below valid.
  if (other == nullptr || other->ClassId() != ClassId() || !GCommand::IsEquivalentTo(other)) return false;
  return children_.IsEquivalentTo(&static_cast<const GCommandComposite*>(other)->children_);
}

// It never clears the flag: after an Add, a Remove that finds nothing leaves it at 1.
bool GCommandComposite::Edited(bool edited) {
  if (edited) SetChanged(1);
  return edited;
}

// Adding the composite to itself is ignored, because it would then be its own holder. A caller
// must not touch an object that was refused, as it may be gone.
void GCommandComposite::Add(MPersistentObject* object) {
  if (object == this) return;
  if (!GCommand::IsCommandObject(object)) return Refuse(object);
  children_.Add(object);
  Edited(true);
}

void GCommandComposite::AddFirst(MPersistentObject* object) {
  if (object == this) return;
  if (!GCommand::IsCommandObject(object)) return Refuse(object);
  children_.AddFirst(object);
  Edited(true);
}

// Only grows: with room for 64, asking for 200 resizes to 200 and asking for 10 does nothing.
void GCommandComposite::Reserve(uint32_t children) {
  MCountedPtrVector& slots = children_.Children();
  if (children > slots.Capacity()) slots.Resize(children);
}

void GCommandComposite::RemoveAll() {
  // Emptying an empty composite is no edit, so the flag stays as it was.
  if (children_.Count() == 0) return;
  children_.RemoveAll();
  Edited(true);
}

MPersistentObject* GCommandComposite::Remove(const MPersistentObject* object) {
  MPersistentObject* removed = children_.Remove(object);
  Edited(removed != nullptr);
  return removed;
}

MPersistentObject* GCommandComposite::RemoveById(const int32_t& id) {
  MPersistentObject* removed = children_.RemoveById(id);
  Edited(removed != nullptr);
  return removed;
}

MPersistentObject* GCommandComposite::RemoveByClassId(const uint16_t& classId) {
  MPersistentObject* removed = children_.RemoveByClassId(classId);
  Edited(removed != nullptr);
  return removed;
}

bool GCommandComposite::ReplaceById(const int32_t& id, const MPersistentObject* replacement) {
  return Edited(children_.ReplaceById(id, replacement));
}

bool GCommandComposite::ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) {
  return Edited(children_.ReplaceByClassId(classId, replacement));
}

bool GCommandComposite::Replace(const MPersistentObject* object, const MPersistentObject* replacement) {
  return Edited(children_.Replace(object, replacement));
}

bool GCommandComposite::ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) {
  return Edited(children_.ReplaceDerivedFrom(classId, replacement));
}

MPersistentObject* GCommandComposite::FindById(const int32_t& id) { return children_.FindById(id); }
MPersistentObject* GCommandComposite::FindByClassId(const uint16_t& classId) {
  return children_.FindByClassId(classId);
}
MPersistentObject* GCommandComposite::FindEquivalent(const MPersistentObject* object) {
  return children_.FindEquivalent(object);
}
MPersistentObject* GCommandComposite::FindDerivedFrom(const uint16_t& classId) {
  return children_.FindDerivedFrom(classId);
}
MPersistentObject* GCommandComposite::CollectByClassId(const uint16_t& classId, MPersistentObject* target) {
  return children_.CollectByClassId(classId, target);
}
MPersistentObject* GCommandComposite::CollectById(const int32_t& id, MPersistentObject* target) {
  return children_.CollectById(id, target);
}
MPersistentObject* GCommandComposite::NewCollectionById(const int32_t& id) { return children_.NewCollectionById(id); }
MPersistentObject* GCommandComposite::NewCollectionByClassId(const uint16_t& classId) {
  return children_.NewCollectionByClassId(classId);
}
MPersistentObject* GCommandComposite::CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) {
  return children_.CollectDerivedFrom(classId, target);
}
MPersistentObject* GCommandComposite::NewCollectionDerivedFrom(const uint16_t& classId) {
  return children_.NewCollectionDerivedFrom(classId);
}
// A non-null answer is how GPeripheral::PutCommand tells a composite from a plain command. Edits
// made directly on the returned object do not pass through Edited.
MPersistentObject* GCommandComposite::AsComposite() { return &children_; }
int32_t GCommandComposite::Count() const { return children_.Count(); }
int32_t GCommandComposite::NodeCount() const { return children_.NodeCount(); }
// The caller owns the iterator. GPeripheral::PutComposite replaces children through it and
// therefore sets the changed flag itself.
MCountedPtrIterator* GCommandComposite::NewIterator() { return children_.NewIterator(); }

// Passes the call to each child that is a command, so nested composites are reached in turn; the
// composite's own state is not touched.
void GCommandComposite::MakeOwnedCopy() {
  std::unique_ptr<MCountedPtrIterator> iterator(children_.NewIterator());
  while (iterator->Advance()) {
    if (auto* child = dynamic_cast<GCommand*>(iterator->Current())) child->MakeOwnedCopy();
  }
}

uint16_t GCommandComposite::Execute(GPeripheral*) { return 0; }

// The header declares this instantiation extern, so it has to exist here, where the bodies of
// SaveOwnPart and RestoreOwnPart are visible.
template class PersistablePart<GCommandComposite, GCommand>;
