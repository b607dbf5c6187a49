/*
 * Stores, sizes and compares a named descriptor. The stored fields are a version, the name, the
 * value and the data, so saving, restoring and StoredSize must change together. Value and data are
 * stored but play no part in equality or order.
 */
#include "settings/agent/GPMLDescriptor.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPMLDescriptor>, GPMLDescriptor::kClassId,
                                       "GPMLDescriptor");

}  // namespace

uint32_t GPMLDescriptor::StoredSize() const {
  // The wide name counts two bytes a character, so a name of five characters adds 10 bytes here.
  return MPersistentObject::StoredSize() + model::kWordBytes + model::kWordBytes + 2 * name_.Length() +
         model::kWordBytes + model::TextStoredSize(data_);
}

bool GPMLDescriptor::IsEquivalentTo(const MPersistentObject* other) const {
  const auto* descriptor = dynamic_cast<const GPMLDescriptor*>(other);
  return descriptor != nullptr && descriptor->name_ == name_;
}

int GPMLDescriptor::CompareWith(const OLCollectable* other) const {
  const auto* descriptor = dynamic_cast<const GPMLDescriptor*>(other);
  if (descriptor == nullptr) return -1;
  return name_.CompareWithString(descriptor->name_);
}

template <class Medium>
void GPMLDescriptor::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, name_);
  model::WriteLong(medium, value_);
  model::WriteField(medium, data_);
}

template <class Medium>
void GPMLDescriptor::RestoreOwnPart(Medium& medium) {
  OLWString name;
  int32_t value = 0;
  OLCString data;
  // The reads follow the order of SaveOwnPart and stop at the first failure, before a member is
  // assigned, so a failed restore keeps the old descriptor whole.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, name) || !model::ReadLong(medium, value) ||
      !model::ReadField(medium, data)) {
    return;
  }
  name_ = name;
  value_ = value;
  data_ = data;
}

template class PersistablePart<GPMLDescriptor, MPersistentObject>;
