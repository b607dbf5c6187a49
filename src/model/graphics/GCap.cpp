#include "model/graphics/GCap.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GCap>, GCap::kClassId, "GCap");

// Version and style.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GCap* GCap::CreateSameKind() const { return new GCap(); }

GCap* GCap::CreateCopy() const { return new GCap(*this); }

uint16_t GCap::ClassId() const { return kClassId; }

uint32_t GCap::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GCap::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, style_);
}

void GCap::SaveToStream(OLOutStream& stream) const {
  GGraphicAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GCap::SaveToFile(OLBinaryFile& file) const {
  GGraphicAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

template <class Medium>
void GCap::RestoreOwnPart(Medium& medium) {
  int32_t style = 0;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, style)) style_ = style;
}

void GCap::RestoreFromStream(OLInStream& stream) {
  GGraphicAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GCap::RestoreFromFile(OLBinaryFile& file) {
  GGraphicAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GCap::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GGraphicAttribute::IsDerivedFrom(classId);
}

bool GCap::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  return static_cast<const GCap*>(other)->style_ == style_;
}

uint16_t GCap::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

int32_t GCap::Style() const { return style_; }
