#pragma once

#include <cstdint>

#include "ol/collections/OLCollectable.h"
#include "ol/strings/OLStringID.h"

using OLCreateFunction = OLCollectable* (*)();

// The factory's entry that answers lookups by class id: hashed and compared by the id.
class OLFactoryEntryById : public OLCollectable {
 public:
  OLFactoryEntryById(uint16_t classId, OLCreateFunction create, const OLStringID& stringId)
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
