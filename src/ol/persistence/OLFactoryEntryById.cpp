/*
 * Matches entries by class id alone; the cast rejects null and the string id entries sharing the
 * set.
 */
#include "ol/persistence/OLFactoryEntryById.h"

uint32_t OLFactoryEntryById::HashValue() const { return classId_; }

bool OLFactoryEntryById::IsEqualTo(const OLCollectable* other) const {
  const auto* entry = dynamic_cast<const OLFactoryEntryById*>(other);
  return entry != nullptr && entry->classId_ == classId_;
}
