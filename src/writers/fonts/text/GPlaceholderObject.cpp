/*
 * Stores and restores an object whose own part is a single version word, which is what StoredSize
 * adds to the base size.
 */
#include "writers/fonts/text/GPlaceholderObject.h"

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/persistence/OLClassRegistration.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GPlaceholderObject>, GPlaceholderObject::kClassId,
                                       "GPlaceholderObject");

}  // namespace

uint32_t GPlaceholderObject::StoredSize() const { return MPersistentObject::StoredSize() + model::kWordBytes; }

template <class Medium>
void GPlaceholderObject::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GPlaceholderObject::RestoreOwnPart(Medium& medium) {
  // The word must still be read to move the medium past it; its value is not checked against
  // kVersion.
  uint32_t ignored = 0;
  (void)model::ReadVersionWord(medium, ignored);
}

template class PersistablePart<GPlaceholderObject, MPersistentObject>;
