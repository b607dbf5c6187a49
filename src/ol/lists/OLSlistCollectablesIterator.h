#pragma once

#include "ol/collections/OLIterator.h"
#include "ol/lists/OLPointerSlistIterator.h"
#include "ol/lists/OLSlistCollectables.h"

// An iterator over a list of collectables; created before the first item.
class OLSlistCollectablesIterator : public OLIterator, public OLPointerSlistIterator {
 public:
  explicit OLSlistCollectablesIterator(OLSlistCollectables& list);

  // Advances to the next item equal to the candidate (the item's IsEqualTo).
  OLCollectable* FindNext(const OLCollectable* candidate) override;
  OLCollectable* Current() const override;
  OLCollectable* Next() override;
  void Reset() override;

  // Unlinks the current item, stepping back to its predecessor.
  OLCollectable* RemoveCurrent();
  // Unlinks the next item after the position that is equal to the candidate.
  OLCollectable* RemoveNext(const OLCollectable* candidate);

 private:
  OLSlistCollectables& list_;
};
