/*
 * Pairs a key with a value and copies, stores and compares the two together. Copies are deep, made
 * through each object's CreateCopy. Saving writes a version word, the key and then the value;
 * restoring reads them in that order, and StoredSize has to count the same parts. Equivalence
 * needs the same class, the same id and both halves to match.
 */
#include "model/core/MPersistentAssociation.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MPersistentAssociation>,
                                       MPersistentAssociation::kClassId, "MPersistentAssociation");

// Null stays null, so a pair that lacks a key or a value can be copied too.
MPersistentObject* CopyOf(const MPersistentObject* object) {
  return object == nullptr ? nullptr : object->CreateCopy();
}

bool BothAbsentOrEquivalent(const MPersistentObject* a, const MPersistentObject* b) {
  // With at least one side null, the pointers are equal only when both are: null and null match,
  // null and an object do not.
  if (a == nullptr || b == nullptr) return a == b;
  return a->IsEquivalentTo(b);
}

}  // namespace

MPersistentAssociation::MPersistentAssociation(MPersistentObject* key, MPersistentObject* value, const int32_t& id)
    : Persistable(id), key_(key), value_(value) {}

MPersistentAssociation::MPersistentAssociation(const MPersistentAssociation& other)
    : Persistable(), key_(CopyOf(other.Key())), value_(CopyOf(other.Value())) {}

MPersistentAssociation& MPersistentAssociation::operator=(const MPersistentAssociation& other) {
  if (this == &other) return *this;
  // The copy is finished before the present key is let go. The base class's assignment is not
  // called, which is what leaves the id alone.
  key_.Reset(CopyOf(other.Key()));
  value_.Reset(CopyOf(other.Value()));
  return *this;
}

MPersistentAssociation::~MPersistentAssociation() = default;

uint32_t MPersistentAssociation::StoredSize() const {
  // Declared ahead of the sum, so that one scope spans the sizes of both key and value.
  OLSaveTableScope table;
  return MPersistentObject::StoredSize() + model::kWordBytes + model::ReferenceSize(Key()) +
         model::ReferenceSize(Value());
}

template <class Medium>
void MPersistentAssociation::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, Key());
  model::WriteObject(medium, Value());
}

template <class Medium>
void MPersistentAssociation::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) RestorePair(medium);
}

// Key and value are both read before either replaces the present one, so that a damaged
// pair leaves the association as it was.
template <class Medium>
void MPersistentAssociation::RestorePair(Medium& medium) {
  MPersistentObject* key = nullptr;
  if (!model::RestoreChild(medium, key)) return;
  // Holds the key while the value is read: if that read fails, the return drops this reference and
  // key_ has not been touched.
  GCountedPtr heldKey(key);
  MPersistentObject* value = nullptr;
  if (!model::RestoreChild(medium, value)) return;
  key_.Assign(heldKey);
  value_.Reset(value);
}

bool MPersistentAssociation::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  const auto* association = dynamic_cast<const MPersistentAssociation*>(other);
  return association != nullptr && BothAbsentOrEquivalent(Key(), association->Key()) && BothAbsentOrEquivalent(Value(), association->Value());
}

// Has to follow the member templates above, whose bodies this instantiation needs.
template class PersistablePart<MPersistentAssociation, MPersistentObject>;
