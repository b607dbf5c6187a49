#include "model/attributes/GStringAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GStringAttribute>, GStringAttribute::kClassId,
                                       "GStringAttribute");

}  // namespace

GStringAttribute* GStringAttribute::CreateSameKind() const { return new GStringAttribute(); }

GStringAttribute* GStringAttribute::CreateCopy() const { return new GStringAttribute(*this); }

uint16_t GStringAttribute::ClassId() const { return kClassId; }

uint32_t GStringAttribute::StoredSize() const {
  return GAttribute::StoredSize() + 2 * model::kWordBytes + value_.Length();
}

template <class Medium>
void GStringAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, value_);
}

template <class Medium>
void GStringAttribute::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) model::ReadField(medium, value_);
}

void GStringAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GStringAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GStringAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GStringAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GStringAttribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GStringAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GStringAttribute*>(other);
  return attribute != nullptr && attribute->value_ == value_;
}

uint16_t GStringAttribute::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}
