#include "model/graphics/GMiterJoint.h"

#include "model/core/FieldPersistence.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GMiterJoint>, GMiterJoint::kClassId,
                                       "GMiterJoint");

// Version and limit.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

// The joint's constructor would turn the miter style into no join; the style is set
// directly afterwards.
GMiterJoint::GMiterJoint(float miterLimit, const int32_t& id) : GJoint(kRoundJoin, id), miterLimit_(miterLimit) {
  SetStyle(kMiterJoin);
}

GMiterJoint* GMiterJoint::CreateSameKind() const { return new GMiterJoint(); }

GMiterJoint* GMiterJoint::CreateCopy() const { return new GMiterJoint(*this); }

uint16_t GMiterJoint::ClassId() const { return kClassId; }

uint32_t GMiterJoint::StoredSize() const { return GJoint::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GMiterJoint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, miterLimit_);
}

void GMiterJoint::SaveToStream(OLOutStream& stream) const {
  GJoint::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GMiterJoint::SaveToFile(OLBinaryFile& file) const {
  GJoint::SaveToFile(file);
  SaveOwnPart(file);
}

template <class Medium>
void GMiterJoint::RestoreOwnPart(Medium& medium) {
  float limit = 0.0f;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, limit)) miterLimit_ = limit;
}

void GMiterJoint::RestoreFromStream(OLInStream& stream) {
  GJoint::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GMiterJoint::RestoreFromFile(OLBinaryFile& file) {
  GJoint::RestoreFromFile(file);
  RestoreOwnPart(file);
}

bool GMiterJoint::IsDerivedFrom(uint16_t classId) const { return classId == kClassId || GJoint::IsDerivedFrom(classId); }

bool GMiterJoint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  return GJoint::IsEquivalentTo(other) && static_cast<const GMiterJoint*>(other)->miterLimit_ == miterLimit_;
}

uint16_t GMiterJoint::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}
