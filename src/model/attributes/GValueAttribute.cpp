#include "model/attributes/GValueAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GValueAttribute>, GValueAttribute::kClassId,
                                       "GValueAttribute");

constexpr uint32_t kOwnPartBytes = model::kWordBytes + 2;

}  // namespace

GValueAttribute* GValueAttribute::CreateSameKind() const { return new GValueAttribute(); }

GValueAttribute* GValueAttribute::CreateCopy() const { return new GValueAttribute(*this); }

uint16_t GValueAttribute::ClassId() const { return kClassId; }

uint32_t GValueAttribute::StoredSize() const { return GAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GValueAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, value_);
}

template <class Medium>
void GValueAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int16_t value = 0;
  if (model::ReadField(medium, value)) value_ = value;
}

void GValueAttribute::SaveToStream(OLOutStream& stream) const {
  GAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GValueAttribute::SaveToFile(OLBinaryFile& file) const {
  GAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GValueAttribute::RestoreFromStream(OLInStream& stream) {
  GAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GValueAttribute::RestoreFromFile(OLBinaryFile& file) {
  GAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GValueAttribute::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GAttribute::IsDerivedFrom(classId);
}

bool GValueAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || other->Id() != Id()) return false;
  auto* attribute = dynamic_cast<const GValueAttribute*>(other);
  return attribute != nullptr && attribute->value_ == value_;
}

uint16_t GValueAttribute::KindId() const { return kClassId; }

uint16_t GValueAttribute::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}
