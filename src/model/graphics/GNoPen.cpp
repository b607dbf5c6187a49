#include "model/graphics/GNoPen.h"

#include "model/core/ModelPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNoPen>, GNoPen::kClassId, "GNoPen");

}  // namespace

GNoPen* GNoPen::CreateSameKind() const { return new GNoPen(); }

GNoPen* GNoPen::CreateCopy() const { return new GNoPen(*this); }

uint16_t GNoPen::ClassId() const { return kClassId; }

uint32_t GNoPen::StoredSize() const { return GPen::StoredSize() + model::kWordBytes; }

void GNoPen::SaveToStream(OLOutStream& stream) const {
  GPen::SaveToStream(stream);
  model::PutVersion(stream, kVersion);
}

void GNoPen::SaveToFile(OLBinaryFile& file) const {
  GPen::SaveToFile(file);
  model::WriteVersion(file, kVersion);
}

void GNoPen::RestoreFromStream(OLInStream& stream) {
  GPen::RestoreFromStream(stream);
  model::ReadVersion(stream, kVersion);
}

void GNoPen::RestoreFromFile(OLBinaryFile& file) {
  GPen::RestoreFromFile(file);
  model::ReadVersion(file, kVersion);
}

bool GNoPen::IsDerivedFrom(uint16_t classId) const { return classId == kClassId || GPen::IsDerivedFrom(classId); }

bool GNoPen::IsEquivalentTo(const MPersistentObject* other) const {
  return other == this || (GPen::IsEquivalentTo(other) && Paint() == nullptr);
}

uint16_t GNoPen::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }
