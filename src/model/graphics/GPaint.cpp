#include "model/graphics/GPaint.h"

#include "model/core/ModelPersistence.h"

uint32_t GPaint::StoredSize() const { return MPersistentObject::StoredSize() + model::kWordBytes; }

void GPaint::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GPaint::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GPaint::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GPaint::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GPaint::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

bool GPaint::IsEquivalentTo(const MPersistentObject* other) const {
  return other == this || (other != nullptr && other->Id() == Id());
}
