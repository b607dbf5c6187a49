#include "model/graphics/GGraphicAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"

uint32_t GGraphicAttribute::StoredSize() const { return GAttribute::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GGraphicAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GGraphicAttribute::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

bool GGraphicAttribute::IsEquivalentTo(const MPersistentObject* other) const {
  return other != nullptr && other->Id() == Id();
}

template class PersistablePart<GGraphicAttribute, GAttribute>;
