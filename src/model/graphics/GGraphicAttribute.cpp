#include "model/graphics/GGraphicAttribute.h"

#include "model/core/ModelPersistence.h"

uint32_t GGraphicAttribute::StoredSize() const { return GAttribute::StoredSize() + model::kWordBytes; }

void GGraphicAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GGraphicAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GGraphicAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GGraphicAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GGraphicAttribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GGraphicAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->Id() == Id();
}
