/*
 * Keeps a small persistent map as a composite whose direct children are key and value
 * associations. Insertions pass through AddOrReplace, which uses Find to drop an association with
 * an equivalent key before the new one is appended. Lookups and removals by key also start at
 * Find, a linear walk by FirstThat with HasKey as its test. Storage adds one version word after
 * the composite's part.
 */
#include "model/core/MAssociationList.h"

#include "model/core/FieldPersistence.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MAssociationList>, MAssociationList::kClassId,
                                       "MAssociationList");

// Answers 1 for a match and 0 otherwise, as FirstThat expects. An association without a key
// matches nothing, so the stored key can be asked directly.
int HasKey(GCountedPtr* child, void* key) {
  auto* association = dynamic_cast<MPersistentAssociation*>(child->Target());
  if (association == nullptr || association->Key() == nullptr) return 0;
  // Find converts the key to an MPersistentObject pointer before it becomes void*, and this cast
  // must name that same class to get a valid pointer back.
  return association->Key()->IsEquivalentTo(static_cast<const MPersistentObject*>(key)) ? 1 : 0;
}

}  // namespace

MAssociationList::MAssociationList(const int32_t& id) : Persistable(id) {}

uint32_t MAssociationList::StoredSize() const { return MPersistentComposite::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void MAssociationList::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void MAssociationList::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

// The own version word follows the composite's part and is read without being tested.
bool MAssociationList::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && MPersistentComposite::IsEquivalentTo(other);
}

void MAssociationList::Add(MPersistentObject* object) {
  // An object refused here is neither kept nor deleted.
  if (object == nullptr || !object->IsDerivedFrom(MPersistentAssociation::kClassId)) return;
  if (auto* association = dynamic_cast<MPersistentAssociation*>(object)) AddOrReplace(association);
}

void MAssociationList::AddOrReplace(MPersistentAssociation* association) {
  if (association == nullptr || HoldsChild(association)) return;
  if (MPersistentAssociation* present = Find(association->Key())) delete Remove(present);
  // The qualified name bypasses the override: a plain Add would come back to AddOrReplace without
  // end.
  MPersistentComposite::Add(association);
}

MPersistentAssociation* MAssociationList::Find(const MPersistentObject* key) {
  // The downcast holds because HasKey accepts a child only after its own dynamic_cast to
  // MPersistentAssociation succeeded.
  return static_cast<MPersistentAssociation*>(FirstThat(&HasKey, const_cast<MPersistentObject*>(key)));
}

MPersistentObject* MAssociationList::ValueOf(const MPersistentObject* key) {
  MPersistentAssociation* association = Find(key);
  return association == nullptr ? nullptr : association->Value();
}

MPersistentAssociation* MAssociationList::RemoveKey(const MPersistentObject* key) {
  MPersistentAssociation* association = Find(key);
  if (association == nullptr) return nullptr;
  return static_cast<MPersistentAssociation*>(Remove(association));
}

MPersistentAssociation* MAssociationList::RemoveMatching(const MPersistentAssociation* association) {
  return association == nullptr ? nullptr : RemoveKey(association->Key());
}

// The header declares this instantiation extern, so it is made here, where the bodies of
// SaveOwnPart and RestoreOwnPart are visible.
template class PersistablePart<MAssociationList, MPersistentComposite>;
