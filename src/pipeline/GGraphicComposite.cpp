/*
 * Groups graphics in one command by forwarding the collection calls to an embedded composite.
 * Unlike GCommandComposite, it does not raise its own changed flag when children are added,
 * removed or replaced. Saving writes a version word and then the children; restoring reads them
 * back in that order and fails when a child is no graphic. Executing the group does nothing, since
 * peripherals take the children out and pass them on singly.
 */
#include "pipeline/GGraphicComposite.h"

#include <memory>

#include "model/core/FieldPersistence.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"

namespace {

// The constructor of this object runs during static initialisation and ties class id 607 to the
// function that creates the composite.
const OLClassRegistration registration(&OLClassRegistration::Create<GGraphicComposite>, GGraphicComposite::kClassId,
                                       "GGraphicComposite");

// Children restored into the composite must be graphics: anything else fails the restore.
template <class Medium>
bool HoldsGraphicsOnly(Medium& medium, MPersistentComposite& children) {
  std::unique_ptr<MCountedPtrIterator> iterator(children.NewIterator());
  while (iterator->Advance()) {
    MPersistentObject* child = iterator->Current();
    // A null child passes here, whereas GCommandComposite refuses one.
    if (child != nullptr && !child->IsDerivedFrom(GGraphic::kClassId)) {
      // The children go before the failure is reported, so a list with a wrong child leaves the
      // composite empty.
      children.RemoveAll();
      model::FailRestore(medium);
      return false;
    }
  }
  return true;
}

}  // namespace

// Starts without a state; the overload that takes one passes it to GGraphic, which gives it the
// graphic state id.
GGraphicComposite::GGraphicComposite() : Persistable(nullptr, 0) {}

GGraphicComposite::GGraphicComposite(MPersistentObject* state, const int32_t& id) : Persistable(state, id) {}

uint32_t GGraphicComposite::StoredSize() const {
  OLSaveTableScope table;
  return GGraphic::StoredSize() + model::kWordBytes + children_.RecursiveStoredSize();
}

template <class Medium>
void GGraphicComposite::SaveOwnPart(Medium& medium) const {
  // RestoreOwnPart reads in this same order and StoredSize counts the same parts, so the three
  // change together.
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, &children_);
}

template <class Medium>
void GGraphicComposite::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  // A child that refers back to this composite would make it hold itself.
  model::RestoringScope restoring(this);
  if (!model::RestoreObjectInto(medium, &children_)) return;
  // The answer can be dropped, because the check itself has already emptied the children and
  // failed the medium.
  HoldsGraphicsOnly(medium, children_);
}

// The exact class ids must match, so an object of a derived class with its own id is not
// equivalent. The dynamic_cast also turns a null object into a plain no.
bool GGraphicComposite::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  auto* composite = dynamic_cast<const GGraphicComposite*>(other);
  return composite != nullptr && other->ClassId() == ClassId() && GCommand::IsEquivalentTo(other) &&
         children_.IsEquivalentTo(&composite->children_);
}

void GGraphicComposite::Add(MPersistentObject* object) {
  // Null and the composite itself are ignored; adding itself would make it its own holder.
  if (object == nullptr || object == this) return;
  if (!object->IsDerivedFrom(GGraphic::kClassId)) {
    // Only an object that no holder has taken yet is deleted; one still counted belongs to its
    // holders.
    if (object->RefCount() < 0) delete object;
    return;
  }
  children_.Add(object);
}

MPersistentObject* GGraphicComposite::Remove(const MPersistentObject* object) { return children_.Remove(object); }
MPersistentObject* GGraphicComposite::RemoveById(const int32_t& id) { return children_.RemoveById(id); }
MPersistentObject* GGraphicComposite::RemoveByClassId(const uint16_t& classId) {
  return children_.RemoveByClassId(classId);
}
bool GGraphicComposite::ReplaceById(const int32_t& id, const MPersistentObject* replacement) {
  return children_.ReplaceById(id, replacement);
}
bool GGraphicComposite::ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) {
  return children_.ReplaceByClassId(classId, replacement);
}
bool GGraphicComposite::Replace(const MPersistentObject* object, const MPersistentObject* replacement) {
  return children_.Replace(object, replacement);
}
bool GGraphicComposite::ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) {
  return children_.ReplaceDerivedFrom(classId, replacement);
}
void GGraphicComposite::RemoveAll() { children_.RemoveAll(); }
MPersistentObject* GGraphicComposite::FindById(const int32_t& id) { return children_.FindById(id); }
MPersistentObject* GGraphicComposite::FindByClassId(const uint16_t& classId) {
  return children_.FindByClassId(classId);
}
MPersistentObject* GGraphicComposite::FindEquivalent(const MPersistentObject* object) {
  return children_.FindEquivalent(object);
}
MPersistentObject* GGraphicComposite::FindDerivedFrom(const uint16_t& classId) {
  return children_.FindDerivedFrom(classId);
}
MPersistentObject* GGraphicComposite::CollectByClassId(const uint16_t& classId, MPersistentObject* target) {
  return children_.CollectByClassId(classId, target);
}
MPersistentObject* GGraphicComposite::CollectById(const int32_t& id, MPersistentObject* target) {
  return children_.CollectById(id, target);
}
MPersistentObject* GGraphicComposite::NewCollectionById(const int32_t& id) { return children_.NewCollectionById(id); }
MPersistentObject* GGraphicComposite::NewCollectionByClassId(const uint16_t& classId) {
  return children_.NewCollectionByClassId(classId);
}
MPersistentObject* GGraphicComposite::CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) {
  return children_.CollectDerivedFrom(classId, target);
}
MPersistentObject* GGraphicComposite::NewCollectionDerivedFrom(const uint16_t& classId) {
  return children_.NewCollectionDerivedFrom(classId);
}
// Non-null, which makes GPeripheral::PutCommand send the object to PutComposite instead of
// executing it.
MPersistentObject* GGraphicComposite::AsComposite() { return &children_; }
int32_t GGraphicComposite::Count() const { return children_.Count(); }
int32_t GGraphicComposite::NodeCount() const { return children_.NodeCount(); }
MCountedPtrIterator* GGraphicComposite::NewIterator() { return children_.NewIterator(); }

// Nested groups are reached as well, because the call on a child that is itself a
// GGraphicComposite runs this loop over its children.
void GGraphicComposite::MakeOwnedCopy() {
  std::unique_ptr<MCountedPtrIterator> iterator(children_.NewIterator());
  while (iterator->Advance()) {
    if (auto* child = dynamic_cast<GCommand*>(iterator->Current())) child->MakeOwnedCopy();
  }
}

uint16_t GGraphicComposite::Execute(GPeripheral*) { return 0; }

// Pairs with the extern declaration in the header, which keeps other files from instantiating the
// base.
template class PersistablePart<GGraphicComposite, GGraphic>;
