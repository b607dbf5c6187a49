/*
 * Gives the keyed list of shorts a class id of its own, matching copies and a way to append two
 * items together.
 */
#include "model/attributes/GBookletComposite.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GBookletComposite>, GBookletComposite::kClassId,
                                       "GBookletComposite");

}  // namespace

GBookletComposite* GBookletComposite::CreateSameKind() const { return new GBookletComposite(); }

GBookletComposite* GBookletComposite::CreateCopy() const { return new GBookletComposite(*this); }

uint16_t GBookletComposite::ClassId() const { return kClassId; }

bool GBookletComposite::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GShortListAttribute::IsDerivedFrom(classId);
}

// A pair is stored flat, as two neighbouring items with nothing to mark it, so the order of the
// calls matters.
void GBookletComposite::AppendPair(int16_t first, int16_t second) {
  AppendItem(first);
  AppendItem(second);
}
