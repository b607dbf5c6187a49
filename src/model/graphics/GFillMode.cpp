/*
 * Stores, restores, compares and applies one fill rule. A stored part is the version word followed
 * by the rule, and StoredSize counts exactly those two words on top of the base's size, so the
 * three methods must change together.
 */
#include "model/graphics/GFillMode.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GFillMode>, GFillMode::kClassId, "GFillMode");

// Version and rule.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

}  // namespace

uint32_t GFillMode::StoredSize() const { return GGraphicAttribute::StoredSize() + kOwnPartBytes; }

template <class Medium>
void GFillMode::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, rule_);
}

template <class Medium>
void GFillMode::RestoreOwnPart(Medium& medium) {
  // Read into a local first, so a refused version or a failed read leaves the present rule in
  // place.
  int32_t rule = 0;
  if (model::ReadVersion(medium, kVersion) && model::ReadField(medium, rule)) rule_ = rule;
}

bool GFillMode::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The class ids are compared before the cast, which would be invalid on an object of another
  // class.
  return other != nullptr && other->ClassId() == ClassId() && static_cast<const GFillMode*>(other)->rule_ == rule_;
}

uint16_t GFillMode::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GFillMode, GGraphicAttribute>;
