#include "model/graphics/GNoBrush.h"

#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNoBrush>, GNoBrush::kClassId, "GNoBrush");

}  // namespace

GNoBrush* GNoBrush::CreateSameKind() const { return new GNoBrush(); }

GNoBrush* GNoBrush::CreateCopy() const { return new GNoBrush(*this); }

uint16_t GNoBrush::ClassId() const { return kClassId; }

uint32_t GNoBrush::StoredSize() const { return GBrush::StoredSize() + model::kWordBytes; }

void GNoBrush::SaveToStream(OLOutStream& stream) const {
  GBrush::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GNoBrush::SaveToFile(OLBinaryFile& file) const {
  GBrush::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GNoBrush::RestoreFromStream(OLInStream& stream) {
  GBrush::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GNoBrush::RestoreFromFile(OLBinaryFile& file) {
  GBrush::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GNoBrush::IsDerivedFrom(uint16_t classId) const { return classId == kClassId || GBrush::IsDerivedFrom(classId); }

bool GNoBrush::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && GGraphicAttribute::IsEquivalentTo(other);
}

uint16_t GNoBrush::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}
