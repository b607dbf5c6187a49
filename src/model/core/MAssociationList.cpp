#include "model/core/MAssociationList.h"

#include "model/core/MPersistentAssociation.h"
#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MAssociationList>, MAssociationList::kClassId,
                                       "MAssociationList");

int HasKey(GCountedPtr* child, void* key) {
  auto* association = dynamic_cast<MPersistentAssociation*>(child->Target());
  if (association == nullptr || association->Key() == nullptr) return 0;
  return association->Key()->IsEquivalentTo(static_cast<const MPersistentObject*>(key)) ? 1 : 0;
}

}  // namespace

MAssociationList::MAssociationList(const int32_t& id) : MPersistentComposite(id) {}

MAssociationList* MAssociationList::CreateSameKind() const { return new MAssociationList(); }

MAssociationList* MAssociationList::CreateCopy() const { return new MAssociationList(*this); }

uint16_t MAssociationList::ClassId() const { return kClassId; }

uint32_t MAssociationList::StoredSize() const { return MPersistentComposite::StoredSize() + model::kWordBytes; }

void MAssociationList::SaveToStream(OLOutStream& stream) const {
  MPersistentComposite::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void MAssociationList::SaveToFile(OLBinaryFile& file) const {
  MPersistentComposite::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

// The own version word follows the composite's part and is read without being tested.
void MAssociationList::RestoreFromStream(OLInStream& stream) {
  MPersistentComposite::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void MAssociationList::RestoreFromFile(OLBinaryFile& file) {
  MPersistentComposite::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool MAssociationList::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentComposite::IsDerivedFrom(classId);
}

bool MAssociationList::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && MPersistentComposite::IsEquivalentTo(other);
}

void MAssociationList::Add(MPersistentObject* object) {
  if (object == nullptr || !object->IsDerivedFrom(MPersistentAssociation::kClassId)) return;
  if (auto* association = dynamic_cast<MPersistentAssociation*>(object)) AddOrReplace(association);
}

void MAssociationList::AddOrReplace(MPersistentAssociation* association) {
  if (association == nullptr || HoldsChild(association)) return;
  if (MPersistentAssociation* present = Find(association->Key())) delete Remove(present);
  MPersistentComposite::Add(association);
}

MPersistentAssociation* MAssociationList::Find(const MPersistentObject* key) {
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
