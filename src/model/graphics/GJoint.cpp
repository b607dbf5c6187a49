/*
 * Stores, restores, compares and applies the join style, and supplies the base behaviour that
 * GMiterJoint extends with a limit.
 */
#include "model/graphics/GJoint.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GJoint>, GJoint::kClassId, "GJoint");

// Version and style.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

uint32_t GJoint::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GJoint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, style_);
}

template <class Medium>
void GJoint::RestoreOwnPart(Medium& medium) {
  int32_t style = 0;
  // The stored style is taken unchanged: a 0 stays kMiterJoin, whereas the constructor would turn
  // it into kNoJoin (3).
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, style)) style_ = style;
}

bool GJoint::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // GMiterJoint relies on this class test passing before it casts the other object to its own
  // type, so keep it ahead of the style comparison.
  if (other == nullptr || other->ClassId() != ClassId() || !GGraphicAttribute::IsEquivalentTo(other)) return false;
  return static_cast<const GJoint*>(other)->style_ == style_;
}

// Names GJoint's own constant, 351, even when the object is of a subclass.
uint16_t GJoint::KindId() const { return kClassId; }

uint16_t GJoint::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

void GJoint::SetStyle(int32_t style) { style_ = style; }

int32_t GJoint::Style() const { return style_; }

template class PersistablePart<GJoint, GGraphicAttribute>;
