#include "model/graphics/GFillMode.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GFillMode>, GFillMode::kClassId, "GFillMode");

// Version and rule.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GFillMode* GFillMode::CreateSameKind() const { return new GFillMode(); }

GFillMode* GFillMode::CreateCopy() const { return new GFillMode(*this); }

uint16_t GFillMode::ClassId() const { return kClassId; }

uint32_t GFillMode::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GFillMode::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, rule_);
}

template <class Medium>
void GFillMode::RestoreOwnPart(Medium& medium) {
  int32_t rule = 0;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, rule)) rule_ = rule;
}

void GFillMode::SaveToStream(OLOutStream& stream) const {
  GGraphicAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GFillMode::SaveToFile(OLBinaryFile& file) const {
  GGraphicAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

void GFillMode::RestoreFromStream(OLInStream& stream) {
  GGraphicAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GFillMode::RestoreFromFile(OLBinaryFile& file) {
  GGraphicAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GFillMode::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GGraphicAttribute::IsDerivedFrom(classId);
}

bool GFillMode::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return other != nullptr && other->ClassId() == ClassId() && static_cast<const GFillMode*>(other)->rule_ == rule_;
}

uint16_t GFillMode::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}
