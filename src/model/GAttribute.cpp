/*
 * Stores and restores the part that an attribute adds to its base object: a version word followed
 * by the changed_ value. Each method handles the base part first, and reading must follow the
 * order of writing.
 */
#include "model/GAttribute.h"

#include "model/ModelPersistence.h"
#include "ol/OLBinaryFile.h"
#include "ol/OLInStream.h"
#include "ol/OLOutStream.h"

// The two words are the version and changed_; a field added to the save methods must be counted
// here too.
uint32_t GAttribute::StoredSize() const { return MPersistentObject::StoredSize() + 2 * model::kWordBytes; }

void GAttribute::SaveToStream(OLOutStream& stream) const {
  MPersistentObject::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
  stream.Put(changed_);
}

void GAttribute::SaveToFile(OLBinaryFile& file) const {
  MPersistentObject::SaveToFile(file);
  model::WriteVersion(file, kVersion);
  file.WriteValue(changed_);
}

void GAttribute::RestoreFromStream(OLInStream& stream) {
  MPersistentObject::RestoreFromStream(stream);
  if (!model::ReadVersion(stream, kVersion)) return;
  int32_t changed = 0;
  stream.Get(changed);
  // changed_ is set only when the value arrived, so a short stream leaves it as it was.
  if (stream.IsGood()) changed_ = changed;
}

void GAttribute::RestoreFromFile(OLBinaryFile& file) {
  MPersistentObject::RestoreFromFile(file);
  if (!model::ReadVersion(file, kVersion)) return;
  int32_t changed = 0;
  if (file.ReadValue(changed)) changed_ = changed;
}

bool GAttribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || MPersistentObject::IsDerivedFrom(classId);
}

void GAttribute::AssignFrom(const GAttribute* other) {
  if (other == nullptr || !IsNotEquivalentTo(other)) return;
  MPersistentObject::operator=(*other);
  changed_ = other->changed_;
}
