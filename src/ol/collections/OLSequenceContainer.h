#pragma once

#include <cstdint>

#include "ol/collections/OLCollectableContainer.h"

// The interface of the ordered collections. Indexed operations check their bounds and
// raise [INDEXERR], or [NPOSINDEX] for OL_NPOS.
class OLSequenceContainer : public OLCollectableContainer {
 public:
  virtual OLCollectable* Append(OLCollectable* item) = 0;
  virtual OLCollectable* ItemAt(uint32_t index) const = 0;
  virtual OLCollectable*& ItemAt(uint32_t index) = 0;
  virtual OLCollectable* FirstItem() const = 0;
  // OL_NPOS when no item is equal.
  virtual uint32_t IndexOf(const OLCollectable* item) const = 0;
  virtual OLCollectable* InsertAtIndex(uint32_t index, OLCollectable* item) = 0;
  virtual OLCollectable* LastItem() const = 0;
  virtual OLCollectable* Prepend(OLCollectable* item) = 0;
  virtual OLCollectable* InsertAfterIndex(uint32_t index, OLCollectable* item) = 0;

 protected:
  OLSequenceContainer() = default;
  OLSequenceContainer(const OLSequenceContainer&) = default;
  OLSequenceContainer& operator=(const OLSequenceContainer&) = default;
};
