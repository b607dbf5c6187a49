/*
 * Matches entries by string id alone; the cast rejects null and class id entries, even when the
 * hashes agree.
 */
#include "ol/persistence/OLFactoryEntryByStringId.h"

uint32_t OLFactoryEntryByStringId::HashValue() const { return stringId_.Hash(); }

bool OLFactoryEntryByStringId::IsEqualTo(const OLCollectable* other) const {
  const auto* entry = dynamic_cast<const OLFactoryEntryByStringId*>(other);
  return entry != nullptr && entry->stringId_ == stringId_;
}
