#include "model/graphics/GClipToSingleRectangle.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GClipToSingleRectangle>,
                                       GClipToSingleRectangle::kClassId, "GClipToSingleRectangle");

}  // namespace

GClipToSingleRectangle* GClipToSingleRectangle::CreateSameKind() const { return new GClipToSingleRectangle(); }

GClipToSingleRectangle* GClipToSingleRectangle::CreateCopy() const { return new GClipToSingleRectangle(*this); }

uint16_t GClipToSingleRectangle::ClassId() const { return kClassId; }

uint32_t GClipToSingleRectangle::StoredSize() const {
  return GClip::StoredSize() + model::kWordBytes + model::kRectBytes;
}

template <class Medium>
void GClipToSingleRectangle::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteRect(medium, rect_);
}

template <class Medium>
void GClipToSingleRectangle::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) model::ReadRect(medium, rect_);
}

void GClipToSingleRectangle::SaveToStream(OLOutStream& stream) const {
  GClip::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GClipToSingleRectangle::SaveToFile(OLBinaryFile& file) const {
  GClip::SaveToFile(file);
  SaveOwnPart(file);
}

void GClipToSingleRectangle::RestoreFromStream(OLInStream& stream) {
  GClip::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GClipToSingleRectangle::RestoreFromFile(OLBinaryFile& file) {
  GClip::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GClipToSingleRectangle::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GClip::IsDerivedFrom(classId);
}

bool GClipToSingleRectangle::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GClip::IsEquivalentTo(other)) return false;
  return static_cast<const GClipToSingleRectangle*>(other)->rect_ == rect_;
}

uint16_t GClipToSingleRectangle::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int32_t GClipToSingleRectangle::Bounds(GRect& bounds) const {
  bounds = rect_;
  return 1;
}
