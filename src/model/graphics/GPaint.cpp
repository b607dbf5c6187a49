#include "model/graphics/GPaint.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"

uint32_t GPaint::StoredSize() const { return MPersistentObject::StoredSize() + model::kWordBytes; }

// Only the version word is its own.
template <class Medium>
void GPaint::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

template <class Medium>
void GPaint::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);  // a stranger version leaves nothing of its own to read
}

bool GPaint::IsEquivalentTo(const MPersistentObject* other) const {
  return other == this || (other != nullptr && other->Id() == Id());
}

template class PersistablePart<GPaint, MPersistentObject>;
