/*
 * Stores, compares and applies the clip that sets no bounds. It has no data beyond that of the
 * clip base, yet it writes a version word of its own, which StoredSize has to count. Comparison
 * rests on the class id and the base test.
 */
#include "model/graphics/GClipToPage.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"
#include "pipeline/PeripheralSetters.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GClipToPage>, GClipToPage::kClassId,
                                       "GClipToPage");

}  // namespace

uint32_t GClipToPage::StoredSize() const { return GClip::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GClipToPage::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GClipToPage::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

bool GClipToPage::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The base test still matters although the constructors set the same region and fill rule: the
  // setters and a restore can change both.
  return other != nullptr && other->ClassId() == ClassId() && GClip::IsEquivalentTo(other);
}

uint16_t GClipToPage::ApplyTo(GPeripheral* peripheral) {
  return pipeline::ApplyToPeripheral(peripheral, this);
}

int32_t GClipToPage::Bounds(GRect&) const { return 0; }

template class PersistablePart<GClipToPage, GClip>;
