#pragma once

#include <cstdint>

#include "ol/persistence/OLFactoryEntryById.h"

// The factory's entry that answers lookups by string id: hashed with the string's exact
// hash, compared by length and bytes.
class OLFactoryEntryByStringId : public OLCollectable {
 public:
  OLFactoryEntryByStringId(uint16_t classId, OLCreateFunction create, const OLStringID& stringId)
      : classId_(classId), create_(create), stringId_(stringId) {}

  uint32_t HashValue() const override;
  bool IsEqualTo(const OLCollectable* other) const override;

  uint16_t EntryClassId() const { return classId_; }
  OLCreateFunction Create() const { return create_; }
  const OLStringID& StringId() const { return stringId_; }

 private:
  uint16_t classId_;
  OLCreateFunction create_;
  OLStringID stringId_;
};
