/*
 * Adds a miter limit to a joint, as a further stored part with its own version word and as a
 * further condition of equivalence. Style, attribute id and kind are left to GJoint.
 */
#include "model/graphics/GMiterJoint.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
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
GMiterJoint::GMiterJoint(float miterLimit, const int32_t& id) : Persistable(kRoundJoin, id), miterLimit_(miterLimit) {
  // A virtual call inside a constructor reaches no override from a further subclass; it runs
  // GJoint's setter, which stores kMiterJoin as it is.
  SetStyle(kMiterJoin);
}

// GJoint's size already holds its version and style, so a miter joint takes four words beyond the
// GGraphicAttribute part.
uint32_t GMiterJoint::StoredSize() const { return GJoint::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GMiterJoint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, miterLimit_);
}

template <class Medium>
void GMiterJoint::RestoreOwnPart(Medium& medium) {
  float limit = 0.0f;
  // The limit is replaced only when both reads succeed.
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, limit)) miterLimit_ = limit;
}

bool GMiterJoint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The joint's test must come first: it rejects null and other classes, which makes the cast
  // valid. The limits are compared exactly, without a tolerance.
  return GJoint::IsEquivalentTo(other) && static_cast<const GMiterJoint*>(other)->miterLimit_ == miterLimit_;
}

uint16_t GMiterJoint::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GMiterJoint, GJoint>;
