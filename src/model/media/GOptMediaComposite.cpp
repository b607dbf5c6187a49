/*
 * Gives the short list a class id of its own, registers it for creation by that id and makes
 * copies of the same type.
 */
#include "model/media/GOptMediaComposite.h"

#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GOptMediaComposite>, GOptMediaComposite::kClassId,
                                       "GOptMediaComposite");

}  // namespace

GOptMediaComposite* GOptMediaComposite::CreateSameKind() const { return new GOptMediaComposite(); }

GOptMediaComposite* GOptMediaComposite::CreateCopy() const { return new GOptMediaComposite(*this); }

uint16_t GOptMediaComposite::ClassId() const { return kClassId; }

// Answers for its own id, 796, and passes other ids up to the base class.
bool GOptMediaComposite::IsDerivedFrom(uint16_t classId) const {
  return classId == kClassId || GShortListAttribute::IsDerivedFrom(classId);
}
