#include "model/graphics/GJoint.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GJoint>, GJoint::kClassId, "GJoint");

// Version and style.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

GJoint* GJoint::CreateSameKind() const { return new GJoint(); }

GJoint* GJoint::CreateCopy() const { return new GJoint(*this); }

uint16_t GJoint::ClassId() const { return kClassId; }

uint32_t GJoint::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GJoint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, style_);
}

void GJoint::SaveToStream(OLOutStream& stream) const {
  GGraphicAttribute::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GJoint::SaveToFile(OLBinaryFile& file) const {
  GGraphicAttribute::SaveToFile(file);
  SaveOwnPart(file);
}

template <class Medium>
void GJoint::RestoreOwnPart(Medium& medium) {
  int32_t style = 0;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, style)) style_ = style;
}

void GJoint::RestoreFromStream(OLInStream& stream) {
  GGraphicAttribute::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GJoint::RestoreFromFile(OLBinaryFile& file) {
  GGraphicAttribute::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GJoint::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GGraphicAttribute::IsDerivedFrom(classId);
}

bool GJoint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  return static_cast<const GJoint*>(other)->style_ == style_;
}

uint16_t GJoint::KindId() const { return kClassId; }

uint16_t GJoint::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

void GJoint::SetStyle(int32_t style) { style_ = style; }

int32_t GJoint::Style() const { return style_; }
