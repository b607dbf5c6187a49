#include "model/graphics/GBrush.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBrush>, GBrush::kClassId, "GBrush");

}  // namespace

GBrush::GBrush(GPaint* paint, const int32_t& id) : GGraphicAttribute(id), paint_(paint) {}

GBrush* GBrush::CreateSameKind() const { return new GBrush(); }

GBrush* GBrush::CreateCopy() const { return new GBrush(*this); }

uint16_t GBrush::ClassId() const { return kClassId; }

uint32_t GBrush::StoredSize() const {
  OLSaveTableScope table;
  return GGraphicAttribute::StoredSize() + model::kWordBytes + model::ReferenceSize(paint_.Target());
}

template <class Medium>
void GBrush::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, paint_.Target());
}

template <class Medium>
void GBrush::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) model::RestoreHeldChild<GPaint>(medium, paint_, true);
}

void GBrush::SaveToStream(OLOutStream& stream) const {
  GGraphicAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GBrush::SaveToFile(OLBinaryFile& file) const {
  GGraphicAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GBrush::RestoreFromStream(OLInStream& stream) {
  GGraphicAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GBrush::RestoreFromFile(OLBinaryFile& file) {
  GGraphicAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GBrush::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GGraphicAttribute::IsDerivedFrom(classId);
}

bool GBrush::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  const GPaint* mine = Paint();
  const GPaint* theirs = static_cast<const GBrush*>(other)->Paint();
  return mine == nullptr ? theirs == nullptr : theirs != nullptr && mine->IsEquivalentTo(theirs);
}

uint16_t GBrush::KindId() const { return kClassId; }

uint16_t GBrush::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

void GBrush::SetPaint(GPaint* paint) { paint_.Reset(paint); }

GPaint* GBrush::Paint() const { return static_cast<GPaint*>(paint_.Target()); }
