/*
 * Measures, saves, restores and assigns what an attribute adds to its base object: one version
 * word followed by the changed flag.
 */
#include "model/attributes/GAttribute.h"

#include "model/core/FieldPersistence.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

uint32_t GAttribute::StoredSize() const { return MPersistentObject::StoredSize() + 2 * model::kWordBytes; }

template <class Medium>
void GAttribute::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, changed_);
}

template <class Medium>
void GAttribute::RestoreOwnPart(Medium& medium) {
  if (!model::ReadVersion(medium, kVersion)) return;
  int32_t changed = 0;
  // The flag is set only after a complete read, so a failed restore keeps the present one.
  if (model::ReadField(medium, changed)) changed_ = changed;
}

void GAttribute::AssignFrom(const GAttribute* other) {
  // An equivalent source is skipped whole, so its changed flag is not taken over either.
  if (other == nullptr || !IsNotEquivalentTo(other)) return;
  MPersistentObject::operator=(*other);
  changed_ = other->changed_;
}

template class PersistablePart<GAttribute, MPersistentObject>;
