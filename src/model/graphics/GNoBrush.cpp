/*
 * Gives the empty brush its stored form, equivalence test and device call; having no fields of its
 * own, it adds only a version word to GBrush's part.
 */
#include "model/graphics/GNoBrush.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GNoBrush>, GNoBrush::kClassId, "GNoBrush");

}  // namespace

// Counts the word that SaveOwnPart writes; the two must stay in step.
uint32_t GNoBrush::StoredSize() const { return GBrush::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GNoBrush::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GNoBrush::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

bool GNoBrush::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // Calls GGraphicAttribute's test directly and so passes over GBrush: nothing that GBrush holds
  // takes part in the comparison.
  return other != nullptr && other->ClassId() == ClassId() && GGraphicAttribute::IsEquivalentTo(other);
}

uint16_t GNoBrush::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

template class PersistablePart<GNoBrush, GBrush>;
