/*
 * Saves and restores the base record followed by one version word, in that order for streams and
 * files alike; alpha and components are not written here.
 */
#include "model/colour/GColor.h"

#include "model/core/ModelPersistence.h"

// The added word is the version that both save methods write, so this sum must change with them.
uint32_t GColor::StoredSize() const { return MPersistentObject::StoredSize() + model::kWordBytes; }

void GColor::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GColor::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GColor::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GColor::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GColor::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

// Null is never equivalent, and colours that differ in alpha still match when their ids agree.
bool GColor::IsEquivalentTo(const MPersistentObject* other) const {
  return other == this || (other != nullptr && other->Id() == Id());
}
