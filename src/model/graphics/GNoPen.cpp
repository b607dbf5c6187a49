/*
 * Gives the empty pen its stored form, equivalence test and device call, with width and paint left
 * to GPen.
 */
#include "model/graphics/GNoPen.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNoPen>, GNoPen::kClassId, "GNoPen");

}  // namespace

uint32_t GNoPen::StoredSize() const { return GPen::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GNoPen::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GNoPen::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

bool GNoPen::IsEquivalentTo(const MPersistentObject* other) const {
  // GPen's test has already matched the paints, so checking this side for null covers both. Widths
  // still count: GNoPen() has width 0 and GNoPen(id) width 1, so they differ even when both ids
  // are 0.
  return other == this || (GPen::IsEquivalentTo(other) && Paint() == nullptr);
}

uint16_t GNoPen::ApplyTo(GPeripheral* peripheral) { return pipeline::ApplyToPeripheral(peripheral, this); }

template class PersistablePart<GNoPen, GPen>;
