#include "model/graphics/GColorPaint.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GColorPaint>, GColorPaint::kClassId,
                                       "GColorPaint");

}  // namespace

GColorPaint::GColorPaint(GColor* color) : color_(color) {}

GColorPaint::GColorPaint(const GColorPaint& other) : GPaint(other) {
  if (GColor* color = other.Color()) color_.Reset(color->CreateCopy());
}

GColorPaint* GColorPaint::CreateSameKind() const { return new GColorPaint(); }

GColorPaint* GColorPaint::CreateCopy() const { return new GColorPaint(*this); }

uint16_t GColorPaint::ClassId() const { return kClassId; }

uint32_t GColorPaint::StoredSize() const {
  OLSaveTableScope table;
  return GPaint::StoredSize() + model::kWordBytes + model::ReferenceSize(color_.Target());
}

template <class Medium>
void GColorPaint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteObject(medium, color_.Target());
}

template <class Medium>
void GColorPaint::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) model::RestoreHeldChild<GColor>(medium, color_, true);
}

void GColorPaint::SaveToStream(OLOutStream& stream) const {
  GPaint::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GColorPaint::SaveToFile(OLBinaryFile& file) const {
  GPaint::SaveToFile(file);
  SaveOwnPart(file);
}

void GColorPaint::RestoreFromStream(OLInStream& stream) {
  GPaint::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GColorPaint::RestoreFromFile(OLBinaryFile& file) {
  GPaint::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GColorPaint::IsDerivedFrom(uint16_t classId) const { return classId == kClassId || GPaint::IsDerivedFrom(classId); }

bool GColorPaint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GPaint::IsEquivalentTo(other)) return false;
  const GColor* theirs = static_cast<const GColorPaint*>(other)->Color();
  const GColor* mine = Color();
  return mine == nullptr || theirs == nullptr || mine->IsEquivalentTo(theirs);
}

uint16_t GColorPaint::ApplyAsPen(GPeripheral* peripheral) {
  return pipeline::ApplyPenColor(peripheral, this);
}

uint16_t GColorPaint::ApplyAsBrush(GPeripheral* peripheral) {
  return pipeline::ApplyBrushColor(peripheral, this);
}

void GColorPaint::SetColor(GColor* color) { color_.Reset(color); }

GColor* GColorPaint::Color() const { return static_cast<GColor*>(color_.Target()); }
