/*
 * Gives the item-pointer iterator a collectable interface: searches go by
 * OLCollectableIsEqualTest, and results are cast back to OLCollectable. It keeps a reference to
 * the list it was built on, so that list must outlive it and Reset needs no argument.
 */
#include "ol/lists/OLSlistCollectablesIterator.h"

OLSlistCollectablesIterator::OLSlistCollectablesIterator(OLSlistCollectables& list)
    : OLPointerSlistIterator(list.Links()), list_(list) {}

OLCollectable* OLSlistCollectablesIterator::FindNext(const OLCollectable* candidate) {
  return static_cast<OLCollectable*>(OLPointerSlistIterator::FindNext(&OLCollectableIsEqualTest, candidate));
}

OLCollectable* OLSlistCollectablesIterator::Current() const { return static_cast<OLCollectable*>(CurrentItem()); }

// On a new or reset iterator the first call gives the first item. A stored null item looks the
// same as the end.
OLCollectable* OLSlistCollectablesIterator::Next() {
  return static_cast<OLCollectable*>(OLPointerSlistIterator::Advance(1));
}

void OLSlistCollectablesIterator::Reset() { OLIntrusiveSlistIterator::Reset(list_.Links()); }

// The position steps back, so Next then gives the item that followed the removed one.
OLCollectable* OLSlistCollectablesIterator::RemoveCurrent() {
  return static_cast<OLCollectable*>(OLPointerSlistIterator::RemoveCurrent());
}

OLCollectable* OLSlistCollectablesIterator::RemoveNext(const OLCollectable* candidate) {
  return static_cast<OLCollectable*>(OLPointerSlistIterator::RemoveNext(&OLCollectableIsEqualTest, candidate));
}
